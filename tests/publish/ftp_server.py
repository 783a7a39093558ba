#!/usr/bin/python3
"""A loopback FTP server for the upload tests and the benchmark.

Serves ROOT to the user "user" with the password "secret" on 127.0.0.1 (or ::1 with --ipv6), on a
port the system chooses, written to PORTFILE once the server listens. Every command received is
appended to LOGFILE, one a line ("PASS" without its argument).

  --readonly DIR   DIR (below ROOT) can be listed and entered but not written
  --locked DIR     DIR (below ROOT) cannot be entered
  --no-passive     PASV and EPSV are refused
  --drop-after N   the connection is dropped once N bytes of an upload have arrived
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("portfile")
    parser.add_argument("logfile")
    parser.add_argument("--readonly", action="append", default=[])
    parser.add_argument("--locked", action="append", default=[])
    parser.add_argument("--no-passive", action="store_true")
    parser.add_argument("--drop-after", type=int, default=0)
    parser.add_argument("--ipv6", action="store_true")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    authorizer = DummyAuthorizer()
    authorizer.add_user("user", "secret", root, perm="elradfmwMT")
    for sub in args.readonly:
        authorizer.override_perm("user", os.path.join(root, sub), perm="elr", recursive=True)
    for sub in args.locked:
        authorizer.override_perm("user", os.path.join(root, sub), perm="l", recursive=True)

    log = open(args.logfile, "a", buffering=1)

    class DroppingDTP(DTPHandler):
        def handle_read(self):
            super().handle_read()
            if args.drop_after and self.tot_bytes_received >= args.drop_after:
                self.cmd_channel.close()

        handle_read_event = handle_read

    class Handler(FTPHandler):
        dtp_handler = DroppingDTP
        auth_failed_timeout = 0

        def pre_process_command(self, line, cmd, arg):
            log.write("PASS\n" if cmd == "PASS" else line + "\n")
            if args.no_passive and cmd in ("PASV", "EPSV"):
                self.respond("502 Passive mode not allowed.")
                return
            super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    server = FTPServer(("::1" if args.ipv6 else "127.0.0.1", 0), Handler)
    server.max_cons = 64
    port = server.socket.getsockname()[1]
    tmp = args.portfile + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, args.portfile)
    try:
        server.serve_forever(timeout=0.2, handle_exit=True)
    finally:
        server.close_all()
        log.close()


if __name__ == "__main__":
    sys.exit(main())
