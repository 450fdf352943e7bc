// The editor's template for new scripts: 46 lines, the last one empty.
#pragma once

#include <string>
#include <vector>

namespace extrastest {

inline const std::vector<std::string>& EditorTemplate() {
  static const std::vector<std::string> lines{
      "; ******* First provide the Login information...",
      "",
      "DialEntry=\"\"",
      "DialLoginUser=\"\"",
      "DialLoginPassword=\"\"",
      "Host=\"\"",
      "Port=21",
      "User=\"anonymous\"",
      "Password=\"\"",
      "; Proxy=\"\"",
      "; ProxyPort=21",
      "",
      "; ******* Timeout in seconds...",
      "Timeout=60",
      "",
      "; ******* ...Dial up if not already connected to the Internet...",
      "Dial",
      "",
      "; *******  ...and then connect to FTP host...",
      "connect",
      "",
      "; *******  Command sequence...",
      "; *******  REMEMBER: USE BINARY AND/OR ASCII depending on filetypes...",
      "; An example sequence:",
      ";    remote-cd  \"/ftp/pub\"",
      ";    ascii",
      ";    send \"c:\\program files\\xxx.dat\"  \"xxxnew.dat\"",
      ";    binary",
      ";    get \"xxx.dat\" \"c:\\program files\\xxx.dat\"",
      ";    chmod 755  \"xxxnew.dat\"",
      ";    remote-delete \"xxx.dat\"",
      ";    remote-rename \"xxxnew.dat\" \"xxx.dat\"",
      ";    if local-exists(\"c:\\program files\\myfile.doc\") then",
      ";       local-delete \"c:\\program files\\myfile.doc\"",
      ";    endif",
      ";    if remote-exists(\"/ftp/pub/myfile.doc\") then",
      ";       get \"/ftp/pub/myfile.doc\" \"c:\\program files\\myfile.doc\"",
      ";       remote-delete \"/ftp/pub/myfile.doc\"",
      ";    endif",
      "",
      "; *******  Afterwards, disconnect from host!",
      "disconnect",
      "",
      "; *******  At last, Hangup Internet connection!",
      "Hangup",
      "",
  };
  return lines;
}

}  // namespace extrastest
