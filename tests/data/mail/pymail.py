#!/usr/bin/python3
"""Python's email package as the independent peer of the mail tests.

  pymail.py parse FILE
      Parses a message and prints one fact per line:
        subject=<subject>
        from=<address>
        to=<address>          (one line per address of To and Cc, in order)
        body=<the first text/plain part, decoded, line ends as "\\n", quoted as a JSON string>
        attachment=<file name>|<content type>|<hex of the decoded bytes>
        defects=<number of defects the parser found>
  pymail.py strict FILE
      Parses a message with the default policy, which checks every header, and prints one fact per line,
      texts as JSON strings:
        subject=<subject, decoded>
        from=<display name>|<address>
        to=<display name>|<address>   (one line per address of To, in order)
        part=<file name or null>|<content type>|<charset or null>|<hex of the decoded bytes>
        defect=<where>: <defect>      (one line per defect of the message, a part or a header)
  pymail.py make KIND FILE [ATTACHMENT...]
      Writes a message made by the email package: plain, latin1 (quoted-printable iso-8859-1 text),
      mixed (text, then the files as attachments), alternative (text and HTML).
"""
import email
import email.policy
import json
import mimetypes
import os
import sys
from email.message import EmailMessage
from email.utils import getaddresses, parseaddr

BODY = "Hello from Python.\nSecond line.\n"


def parse(path):
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.compat32)
    out = []
    out.append("subject=%s" % (msg.get("Subject") or "").strip())
    out.append("from=%s" % parseaddr(msg.get("From") or "")[1])
    for _, address in getaddresses(msg.get_all("To", []) + msg.get_all("Cc", [])):
        out.append("to=%s" % address)
    body = None
    attachments = []
    defects = len(msg.defects)
    for part in msg.walk():
        defects += len(part.defects)
        if part.is_multipart():
            continue
        filename = part.get_filename()
        if filename is None and body is None and part.get_content_type() == "text/plain":
            payload = part.get_payload(decode=True) or b""
            body = payload.decode("latin-1").replace("\r\n", "\n")
            continue
        data = part.get_payload(decode=True) or b""
        attachments.append("attachment=%s|%s|%s" % (filename, part.get_content_type(), data.hex()))
    out.append("body=%s" % json.dumps(body))
    out.extend(attachments)
    out.append("defects=%d" % defects)
    print("\n".join(out))


def strict(path):
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    out = []
    defects = []
    out.append("subject=%s" % json.dumps(str(msg["Subject"] or ""), ensure_ascii=False))
    for field, prefix in (("From", "from"), ("To", "to")):
        header = msg[field]
        for address in (header.addresses if header is not None else ()):
            out.append("%s=%s|%s" % (prefix, json.dumps(address.display_name, ensure_ascii=False),
                                     address.addr_spec))
    for part in msg.walk():
        defects.extend("part %s: %r" % (part.get_content_type(), d) for d in part.defects)
        for name, value in part.items():
            defects.extend("header %s: %r" % (name, d) for d in getattr(value, "defects", ()))
        if part.is_multipart():
            continue
        data = part.get_payload(decode=True) or b""
        out.append("part=%s|%s|%s|%s" % (json.dumps(part.get_filename(), ensure_ascii=False),
                                          part.get_content_type(),
                                          json.dumps(part.get_param("charset")), data.hex()))
    out.extend("defect=%s" % d for d in defects)
    print("\n".join(out))


def make(kind, path, files):
    msg = EmailMessage()
    msg["From"] = "Python Sender <py@example.test>"
    msg["To"] = "First <one@example.test>, two@example.test"
    msg["Subject"] = "Made by Python"
    if kind == "latin1":
        msg.set_content("Gr\u00fc\u00dfe aus K\u00f6ln = \u00e4\n", charset="iso-8859-1", cte="quoted-printable")
    else:
        msg.set_content(BODY)
    if kind == "alternative":
        msg.add_alternative("<p>Hello from <b>Python</b>.</p>\n", subtype="html")
    for name in files:
        with open(name, "rb") as f:
            data = f.read()
        ctype, _ = mimetypes.guess_type(name)
        maintype, subtype = (ctype or "application/octet-stream").split("/", 1)
        if maintype == "text":
            msg.add_attachment(data.decode("latin-1"), subtype=subtype, filename=os.path.basename(name),
                               charset="iso-8859-1", cte="quoted-printable")
        else:
            msg.add_attachment(data, maintype=maintype, subtype=subtype, filename=os.path.basename(name))
    with open(path, "wb") as f:
        f.write(msg.as_bytes(policy=email.policy.SMTP))


def main():
    if sys.argv[1] == "parse":
        parse(sys.argv[2])
    elif sys.argv[1] == "strict":
        strict(sys.argv[2])
    else:
        make(sys.argv[2], sys.argv[3], sys.argv[4:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
