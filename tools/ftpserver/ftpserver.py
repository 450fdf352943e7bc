#!/usr/bin/python3
"""A scriptable FTP server for the network tests, on pyftpdlib.

Serves one folder on 127.0.0.1 with one user (and anonymous when asked), logs every command line it
receives to a file, and misbehaves on request (--fault, repeatable):

  greeting-multi   greeting of three lines ("220-", "220-", "220 ")
  greeting-421     greeting "421 ..." and close
  multiline        multi-line replies to CWD, with a middle line that is neither numbered nor indented
  user-230         230 to USER, no PASS needed
  quit-421         421 to QUIT
  silent-quit      QUIT never answered (the connection stays open)
  size-500         500 to SIZE
  pwd-noquote      PWD answered without double quotes
  pwd-unclosed     PWD answered with an opening double quote that is never closed
  rnfr-352         352 to RNFR
  no-bytes         150 without "(N bytes)" (the default announces the size)
  never-connect    PORT accepted, but the data connection is never opened
  stall            a download sends half the file and then neither sends nor closes
  close-early      a download sends half the file, closes and answers 226
  final-426 / final-451 / final-552   the final reply after the data phase
  final-150        a preliminary reply where the final reply after the data phase belongs
  long-reply       NOOP answered with a 300 000-character line
  silent-noop      NOOP never answered
  upload-close-early   an upload's data connection is closed after its first 64 KiB
  reset-silent     a data connection the client breaks off gets no final reply at all (as pure-ftpd does)
  listing=FILE     LIST sends the bytes of FILE as they are
  listing-here     LIST of a folder that holds a file ".listing" sends the bytes of that file as they are
                   (the folder listed, or the folder of a mask); the files it names are served as usual
  mask-list        LIST with "*" or "?" in the name filters the folder (the default too)
  list-paths       LIST with "*" or "?" in the name lists each name with the mask's folder ("pub/a.txt"),
                   as some servers do (the default lists bare names)
  list-fail=NNN    LIST answered with NNN instead of sending the listing (450 and 550 say "no such file",
                   425 and 426 that no data connection was made)
  list-final=NNN   the final reply of LIST, after all of its data, is NNN (426 or 451)
  list-cut         LIST answered with half a reply line, then the control connection closed
  port-refused     PORT answered "500 Illegal PORT command."
  late-cwd         CWD answered only after a second
  trickle-noop     NOOP answered with a reply of 20 lines, one line every 100 ms
  greeting-garbage a greeting without a code
  user-garbage     USER answered with a line without a code
  final-nocode     the final reply after the data phase has no code
  list-stall       LIST sends part of its first line, then neither sends nor closes
  list-endless     LIST sends lines without end
  retr-late-end    RETR refused with a multi-line reply whose last line comes 300 ms after its first

Prints "READY <port>" on standard output once it listens; --port 0 lets it take a free port itself.
"""
import argparse
import ctypes
import fnmatch
import logging
import os
import socket
import struct
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


class FaultyDTPHandler(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if "upload-close-early" in self.cmd_channel.faults and self.tot_bytes_received >= 65536:
            self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close()

    handle_read_event = handle_read

    def close(self):
        final = self.cmd_channel.final_reply
        if getattr(self, "cmd", None) == "LIST" and self.cmd_channel.list_final_reply:
            final = self.cmd_channel.list_final_reply
        if not self._closed and final and self._resp:
            self._resp = (final, logging.debug)
        if "reset-silent" in self.cmd_channel.faults and self._resp and self._resp[0].startswith("426"):
            self._resp = ()
        super().close()


class FaultyHandler(FTPHandler):
    faults = set()
    listing_file = None
    command_log = None
    final_reply = None
    list_fail_reply = None
    list_final_reply = None
    dtp_handler = FaultyDTPHandler
    permit_foreign_addresses = True

    def log_line(self, line):
        if self.command_log:
            with open(self.command_log, "a", encoding="utf-8") as f:
                f.write(line + "\n")

    def collect_incoming_data(self, data):
        # Command lines up to 64 KiB reach the log whole, so that tests see what a client sent.
        self._in_buffer.append(data)
        self._in_buffer_len += len(data)
        if self._in_buffer_len > 65536:
            self.respond("500 Command too long.")
            self._in_buffer = []
            self._in_buffer_len = 0

    def pre_process_command(self, line, cmd, arg):
        self.log_line(line)
        self.written_arg = arg or ""
        super().pre_process_command(line, cmd, arg)

    def handle(self):
        if "greeting-garbage" in self.faults:
            self.push("Welcome, no code here\r\n")
            return
        if "greeting-421" in self.faults:
            self.respond("421 Too many users, try later.")
            self.close_when_done()
            return
        if "greeting-multi" in self.faults:
            self.push("220-Welcome to the test server\r\n220-Second line of the greeting\r\n")
        super().handle()

    def ftp_USER(self, line):
        if "user-garbage" in self.faults:
            self.push("Fine, come in\r\n")
            return
        if "user-230" in self.faults and not self.authenticated:
            self.username = line
            home = self.authorizer.get_home_dir(line) if self.authorizer.has_user(line) else self.root
            self.handle_auth_success(home, "", "Logged in without password.")
            return
        super().ftp_USER(line)

    def ftp_QUIT(self, line):
        if "quit-421" in self.faults:
            self.respond("421 Service closing control connection.")
            self.close_when_done()
            return
        if "silent-quit" in self.faults:
            return
        super().ftp_QUIT(line)

    def ftp_SIZE(self, path):
        if "size-500" in self.faults:
            self.respond("500 SIZE not understood.")
            return
        super().ftp_SIZE(path)

    def ftp_PWD(self, line):
        if "pwd-noquote" in self.faults:
            self.respond("257 %s is the current directory." % self.fs.cwd)
            return
        if "pwd-unclosed" in self.faults:
            self.respond('257 "%s' % self.fs.cwd)
            return
        super().ftp_PWD(line)

    def ftp_RNFR(self, path):
        if "rnfr-352" in self.faults:
            self.respond("352 Rename refused.")
            return
        super().ftp_RNFR(path)

    def ftp_CWD(self, path):
        if "late-cwd" in self.faults:
            self.ioloop.call_later(1.0, self.respond, "550 No such directory.")
            return
        if "multiline" in self.faults:
            self.push("250-Changing directory\r\nsome text without a number\r\n")
        super().ftp_CWD(path)

    def ftp_NOOP(self, line):
        if "silent-noop" in self.faults:
            return
        if "trickle-noop" in self.faults:
            for i in range(20):
                line = "200 Done." if i == 19 else "200-Line %d" % i
                self.ioloop.call_later(0.1 * (i + 1), self.push, line + "\r\n")
            return
        if "long-reply" in self.faults:
            self.respond("200 " + "x" * 300000)
            return
        super().ftp_NOOP(line)

    def _make_eport(self, ip, port):
        if "port-refused" in self.faults:
            self.respond("500 Illegal PORT command.")
            return
        if "never-connect" in self.faults:
            self.respond("200 PORT command successful.")
            return
        super()._make_eport(ip, port)

    def ftp_RETR(self, file):
        if "retr-late-end" in self.faults:
            self.push("550-Not this one.\r\n")
            self.ioloop.call_later(0.3, self.push, "550 Really not.\r\n")
            return None
        try:
            self.announced = os.path.getsize(file)
        except OSError:
            self.announced = None
        if ("stall" in self.faults or "close-early" in self.faults) and self.announced:
            return self.send_half(file)
        return super().ftp_RETR(file)

    def send_half(self, file):
        with open(file, "rb") as f:
            data = f.read(self.announced // 2)
        if self.data_channel is None:
            self.respond("425 No data connection.")
            return None
        self.respond("150 Opening BINARY mode data connection for %s (%d bytes)."
                     % (os.path.basename(file), self.announced))
        self.data_channel.push(data)
        if "close-early" in self.faults:
            self.data_channel.close_when_done()
        return file

    def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
        if self.data_channel is not None:
            size = getattr(self, "announced", None) if cmd == "RETR" else None
            if size is not None and "no-bytes" not in self.faults:
                self.respond("150 Opening BINARY mode data connection (%d bytes)." % size)
            else:
                self.respond("150 Opening data connection.")
            channel = self.data_channel
            channel.file_obj = file
            channel.cmd = cmd
            if isproducer:
                channel.push_with_producer(data)
            else:
                channel.push(data)
            if cmd == "LIST" and "list-stall" in self.faults:
                return
            # A client that closed the data connection at once (it could not write its file, say) makes
            # the push close the channel: the transfer has ended already and the session goes on.
            if self.data_channel is channel:
                channel.close_when_done()
            return
        super().push_dtp_data(data, isproducer, file, cmd)

    def ftp_LIST(self, path):
        if self.list_fail_reply:
            self.respond(self.list_fail_reply)
            return None
        if "list-stall" in self.faults:
            self.push_dtp_data(b"-rw-r--r-- 1 a b 1 Jan 1 12:00 one\r\n-rw-r", cmd="LIST")
            return path
        if "list-endless" in self.faults:
            self.push_dtp_data(EndlessListing(), isproducer=True, cmd="LIST")
            return path
        if "list-cut" in self.faults:
            self.push("150 Opening data conn")
            self.close_when_done()
            return None
        canned = self.canned_listing(path) if "listing-here" in self.faults else None
        if canned is not None:
            self.push_dtp_data(canned, cmd="LIST")
            return path
        if self.listing_file:
            with open(self.listing_file, "rb") as f:
                self.push_dtp_data(f.read(), cmd="LIST")
            return path
        folder, name = os.path.split(path)
        if any(c in name for c in "*?[") and self.fs.isdir(folder):
            names = sorted(fnmatch.filter(self.fs.listdir(folder), name))
            lines = [line.encode("utf-8", "surrogateescape") if isinstance(line, str) else line
                     for line in self.fs.format_list(folder, names)]
            shown = os.path.dirname(self.written_arg)
            if "list-paths" in self.faults and shown:
                lines = [line[:line.rindex(n.encode("utf-8", "surrogateescape"))] +
                         (shown + "/" + n).encode("utf-8", "surrogateescape") + b"\r\n"
                         for line, n in zip(lines, names)]
            lines = b"".join(lines)
            self.push_dtp_data(lines, cmd="LIST")
            return path
        return super().ftp_LIST(path)


    def canned_listing(self, path):
        """The bytes of ".listing" in the folder that LIST names, or None."""
        folder = path
        if not os.path.isdir(path):
            folder = os.path.dirname(path)
        try:
            with open(os.path.join(folder, ".listing"), "rb") as f:
                return f.read()
        except OSError:
            return None


class EndlessListing:
    """Listing lines without end, 64 KiB at a time."""
    chunk = b"".join(b"-rw-r--r-- 1 a b 1 Jan 1 12:00 f%06d\r\n" % i for i in range(1500))

    def more(self):
        return self.chunk


LIST_REPLIES = {
    "425": "425 Can't open data connection.",
    "426": "426 Connection closed; transfer aborted.",
    "450": "450 No files found.",
    "451": "451 Local error in processing.",
    "550": "550 No such file or directory.",
}


def main():
    # End with the test that started us, even when it could not stop us itself.
    ctypes.CDLL("libc.so.6").prctl(1, 15)  # PR_SET_PDEATHSIG, SIGTERM
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", action="append", default=[], help="name:password (repeatable)")
    parser.add_argument("--anonymous", action="store_true")
    parser.add_argument("--log", help="file that receives every command line")
    parser.add_argument("--fault", action="append", default=[])
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    for entry in args.user or ["user:secret"]:
        name, _, password = entry.partition(":")
        authorizer.add_user(name, password, args.root, perm="elradfmwMT")
    if args.anonymous:
        authorizer.add_anonymous(args.root, perm="elradfmwMT")

    handler = FaultyHandler
    handler.authorizer = authorizer
    handler.root = args.root
    handler.command_log = args.log
    faults = set()
    for fault in args.fault:
        if fault.startswith("listing="):
            handler.listing_file = fault.split("=", 1)[1]
        elif fault.startswith("list-fail="):
            handler.list_fail_reply = LIST_REPLIES[fault.split("=", 1)[1]]
        elif fault.startswith("list-final="):
            handler.list_final_reply = LIST_REPLIES[fault.split("=", 1)[1]]
        elif fault.startswith("final-"):
            handler.final_reply = {"150": "150 Opening data connection.",
                                   "426": "426 Connection closed; transfer aborted.",
                                   "451": "451 Local error in processing.",
                                   "552": "552 Exceeded storage allocation.",
                                   "nocode": "Transfer complete."}[fault[6:]]
        else:
            faults.add(fault)
    handler.faults = faults
    handler.banner = "Test server ready."
    handler.auth_failed_timeout = 0
    logging.basicConfig(level=logging.CRITICAL)

    server = FTPServer(("127.0.0.1", args.port), handler)
    sys.stdout.write("READY %d\n" % server.socket.getsockname()[1])
    sys.stdout.flush()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
