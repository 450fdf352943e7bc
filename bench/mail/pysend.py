#!/usr/bin/python3
"""The peer of the mail benchmark: Python's email package and smtplib send the same message.

  pysend.py HOST PORT FILE   builds a message with FILE as a base64 attachment and sends it.
"""
import os
import smtplib
import sys
from email.message import EmailMessage


def main():
    host, port, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    msg = EmailMessage()
    msg["From"] = "FTP Script - bench.ftp <bench@sender.test>"
    msg["To"] = "rcpt@example.test"
    msg["Subject"] = "Benchmark"
    msg.set_content("The result is attached.\n")
    with open(path, "rb") as f:
        data = f.read()
    msg.add_attachment(data, maintype="application", subtype="octet-stream", filename=os.path.basename(path))
    with smtplib.SMTP(host, port) as smtp:
        smtp.send_message(msg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
