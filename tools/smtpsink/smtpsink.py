#!/usr/bin/python3
"""An SMTP sink for the mail tests and benchmarks, on aiosmtpd.

Listens on 127.0.0.1, accepts every message and records it in the folder given by --dir:
  commands.log   every command line received (not the message data), one per line
  msg-N.eml      the message data of the N-th message (N from 1), as received after the final "."
                 with the leading dots of stuffed lines removed
  msg-N.json     its envelope: {"mail_from": ..., "rcpt_tos": [...], "size": bytes}

Misbehaves on request (--fault, repeatable):
  greeting-421      answers the connection with "421 ..." and closes it
  multiline         a greeting of three lines and a HELO reply of two ("220-", "250-")
  long-greeting     a greeting line of 100 000 characters
  silent-helo       greets, then never answers HELO
  reject-helo-name  "HELO name" is refused with 501, a bare "HELO" is accepted
  reject-rcpt=ADDR  RCPT TO of that address is refused with 550
  drop-after-data   records the message, then closes the connection instead of answering the "."
  short-mail-reply  MAIL FROM is answered with "250" alone
  silent            accepts connections and never sends a byte
  endless-greeting  a greeting of "220-" lines, one every half second, that never ends
  flood-greeting    a greeting of 150 000 "220-" lines before its last line
  bare-codes        every reply is its code alone ("220", "250", "354", "221")
  drop-at-quit      closes the connection instead of answering QUIT
  extra-mail-reply  answers MAIL FROM with two replies ("250 OK", then another "250")
  data-250          answers DATA with "250 OK" and stays in the command state
  mixed-code-greeting  a greeting whose lines change their code ("220-", "220-", then "221 ") and
                    nothing after it: the connection stays open
  raw-data          reads the message data in blocks without keeping it (for benchmarks); only the
                    envelope and the size are recorded

Prints "READY <port>" on standard output once it listens; --port 0 takes a free port.
"""
import argparse
import asyncio
import json
import os
import signal
import sys

from aiosmtpd.smtp import SMTP

HOSTNAME = "sink.test"


class Recorder:
    def __init__(self, folder, faults):
        self.folder = folder
        self.faults = faults
        self.count = 0
        self.rejected = {f.split("=", 1)[1].lower() for f in faults if f.startswith("reject-rcpt=")}

    def log_command(self, line):
        with open(os.path.join(self.folder, "commands.log"), "ab") as log:
            log.write(line.rstrip(b"\r\n") + b"\n")

    def save(self, envelope, content, size):
        self.count += 1
        base = os.path.join(self.folder, "msg-%d" % self.count)
        if content is not None:
            with open(base + ".eml.part", "wb") as f:
                f.write(content)
            os.replace(base + ".eml.part", base + ".eml")
        info = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "size": size}
        with open(base + ".json.part", "w") as f:
            json.dump(info, f)
        os.replace(base + ".json.part", base + ".json")

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        if "multiline" in self.faults:
            return "250-%s greets %s\r\n250 pleased to meet you" % (HOSTNAME, hostname)
        return "250 %s" % HOSTNAME

    async def handle_MAIL(self, server, session, envelope, address, options):
        envelope.mail_from = address
        if "short-mail-reply" in self.faults:
            return "250"
        if "extra-mail-reply" in self.faults:
            return "250 OK\r\n250 2.1.0 and once more"
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.lower() in self.rejected:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.save(envelope, envelope.original_content, len(envelope.original_content))
        if "drop-after-data" in self.faults:
            server.drop = True
        return "250 OK: queued as %d" % self.count


class LoggingReader:
    """Passes reads through and logs the command lines (reads up to a bare line feed)."""

    def __init__(self, reader, recorder):
        self._reader = reader
        self._recorder = recorder

    async def readuntil(self, separator=b"\n"):
        line = await self._reader.readuntil(separator)
        if separator == b"\n":
            self._recorder.log_command(line)
        return line

    def __getattr__(self, name):
        return getattr(self._reader, name)


class SinkSMTP(SMTP):
    def __init__(self, recorder, **kwargs):
        super().__init__(recorder, hostname=HOSTNAME, ident="sink", data_size_limit=None, **kwargs)
        self.recorder = recorder
        self.greeted = False
        self.drop = False

    def _client_connected_cb(self, reader, writer):
        super()._client_connected_cb(LoggingReader(reader, self.recorder), writer)

    async def push(self, status):
        faults = self.recorder.faults
        if not self.greeted:
            self.greeted = True
            if "greeting-421" in faults:
                self._writer.write(b"421 %s Service not available, closing\r\n" % HOSTNAME.encode())
                await self._writer.drain()
                self.transport.close()
                return
            if "multiline" in faults:
                status = "220-%s first line\r\n220-second line\r\n220 %s ready" % (HOSTNAME, HOSTNAME)
            if "long-greeting" in faults:
                status = "220 " + "x" * 100000
            if "endless-greeting" in faults:
                while not self.transport.is_closing():
                    self._writer.write(b"220-still getting ready\r\n")
                    await self._writer.drain()
                    await asyncio.sleep(0.5)
                return
            if "mixed-code-greeting" in faults:
                self._writer.write(b"220-%s first line\r\n220-second line\r\n221 %s other code\r\n"
                                   % (HOSTNAME.encode(), HOSTNAME.encode()))
                await self._writer.drain()
                return
            if "flood-greeting" in faults:
                self._writer.write(b"220-flood\r\n" * 150000)
                status = "220 %s ready" % HOSTNAME
        if "bare-codes" in faults:
            status = "\r\n".join(line[:3] for line in status.split("\r\n"))
        if self.drop:
            self.drop = False
            self.transport.close()
            return
        await super().push(status)

    async def smtp_HELO(self, hostname):
        if "silent-helo" in self.recorder.faults:
            return
        if "reject-helo-name" in self.recorder.faults:
            if hostname:
                await self.push("501 5.5.2 HELO %s refused" % hostname)
                return
            self.session.host_name = "unnamed"
            await self.push("250 %s" % HOSTNAME)
            return
        await super().smtp_HELO(hostname)

    async def smtp_QUIT(self, arg):
        if "drop-at-quit" in self.recorder.faults:
            self.transport.close()
            return
        await super().smtp_QUIT(arg)

    async def smtp_DATA(self, arg):
        if "data-250" in self.recorder.faults:
            await self.push("250 OK")
            return
        if "raw-data" not in self.recorder.faults:
            await super().smtp_DATA(arg)
            return
        if not self.envelope.rcpt_tos:
            await self.push("503 Error: need RCPT command")
            return
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        size = 0
        tail = b"\r\n"
        while True:
            block = await self._reader.read(1 << 20)
            if not block:
                return
            size += len(block)
            window = tail + block
            if window.endswith(b"\r\n.\r\n"):
                break
            tail = window[-4:]
        self.recorder.save(self.envelope, None, size - 3)
        self._set_post_data_state()
        await self.push("250 OK: queued as %d" % self.recorder.count)


class Silent(asyncio.Protocol):
    def connection_made(self, transport):
        self.transport = transport


async def serve(args):
    recorder = Recorder(args.dir, set(args.fault))
    loop = asyncio.get_running_loop()
    if "silent" in recorder.faults:
        factory = Silent
    else:
        factory = lambda: SinkSMTP(recorder)
    server = await loop.create_server(factory, host="127.0.0.1", port=args.port)
    port = server.sockets[0].getsockname()[1]
    print("READY %d" % port, flush=True)
    stop = loop.create_future()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set_result, None)
    await stop
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--fault", action="append", default=[])
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    asyncio.run(serve(args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
