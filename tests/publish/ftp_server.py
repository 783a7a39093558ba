#!/usr/bin/python3
"""A loopback FTP server for the upload tests and the benchmark.

Serves ROOT to the user "user" with the password "secret" on 127.0.0.1 (or ::1 with --ipv6), on a
port the system chooses, written to PORTFILE once the server listens. Every command received is
appended to LOGFILE, one a line ("PASS" without its argument).

  --readonly DIR   DIR (below ROOT) can be listed and entered but not written
  --locked DIR     DIR (below ROOT) cannot be entered
  --no-passive     PASV and EPSV are refused
  --drop-after N   the connection is dropped once N bytes of an upload have arrived
  --drop-data-after N
                   the data connection of an upload is closed once N bytes have arrived, and the
                   server answers "426" (the control connection stays)
  --drop-only TEXT the two drops above apply only to files whose path contains TEXT
  --disk-full      every store is answered "552"
  --refuse TEXT    a store of a file whose name contains TEXT is answered "553"
  --no-rename-over RNTO onto an existing file is answered "550" (as some servers do)
  --throttle N     uploads arrive at about N bytes a second
  --drop-after-rename-to TEXT
                   the server goes away right after a rename onto a name ending in TEXT
  --tls DIR        FTP with TLS only (AUTH TLS, protected data connections), with a new
                   self-signed certificate for "localhost" written to DIR/cert.pem and DIR/key.pem
                   and the SHA-256 fingerprint of its public key to DIR/fingerprint, the
                   certificate's own to DIR/certificate
  --tls-key FILE   the certificate's key: read from FILE, or made and written there (a
                   certificate renewed with the same key)
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler


def make_certificate(folder, keypath=""):
    import base64
    import hashlib
    from OpenSSL import crypto
    if keypath and os.path.exists(keypath):
        with open(keypath, "rb") as f:
            key = crypto.load_privatekey(crypto.FILETYPE_PEM, f.read())
    else:
        key = crypto.PKey()
        key.generate_key(crypto.TYPE_RSA, 2048)
        if keypath:
            with open(keypath, "wb") as f:
                f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    cert = crypto.X509()
    cert.get_subject().CN = "localhost"
    cert.set_serial_number(int.from_bytes(os.urandom(8), "big"))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.sign(key, "sha256")
    certfile = os.path.join(folder, "cert.pem")
    keyfile = os.path.join(folder, "key.pem")
    with open(certfile, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(keyfile, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    spki = crypto.dump_publickey(crypto.FILETYPE_ASN1, key)
    digest = base64.b64encode(hashlib.sha256(spki).digest()).decode().rstrip("=")
    with open(os.path.join(folder, "fingerprint"), "w") as f:
        f.write("SHA256:" + digest)
    with open(os.path.join(folder, "certificate"), "w") as f:
        f.write(cert.digest("sha256").decode())
    return certfile, keyfile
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
    parser.add_argument("--drop-data-after", type=int, default=0)
    parser.add_argument("--drop-only", default="")
    parser.add_argument("--ipv6", action="store_true")
    parser.add_argument("--disk-full", action="store_true")
    parser.add_argument("--refuse", default="")
    parser.add_argument("--no-rename-over", action="store_true")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--drop-after-rename-to", default="")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", default="")
    parser.add_argument("--tls-key", default="")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    authorizer = DummyAuthorizer()
    authorizer.add_user("user", "secret", root, perm="elradfmwMT")
    for sub in args.readonly:
        authorizer.override_perm("user", os.path.join(root, sub), perm="elr", recursive=True)
    for sub in args.locked:
        authorizer.override_perm("user", os.path.join(root, sub), perm="l", recursive=True)

    log = open(args.logfile, "a", buffering=1)

    base_handler = FTPHandler
    base_dtp = DTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base_handler = TLS_FTPHandler
        base_dtp = TLS_DTPHandler
        TLS_FTPHandler.certfile, TLS_FTPHandler.keyfile = make_certificate(args.tls, args.tls_key)
        TLS_FTPHandler.tls_control_required = True
        TLS_FTPHandler.tls_data_required = True

    # A slow link for the whole server: every upload's bytes count against one budget, and the
    # server (one thread) waits when it is ahead of it.
    link = {"bytes": 0, "start": None}

    def throttle(received):
        if not args.throttle or received <= 0:
            return
        import time
        now = time.monotonic()
        if link["start"] is None or now - link["start"] > link["bytes"] / args.throttle + 1.0:
            link["start"], link["bytes"] = now, 0  # idle for a while: a new budget
        link["bytes"] += received
        ahead = link["start"] + link["bytes"] / args.throttle - now
        if ahead > 0:
            time.sleep(ahead)

    class DroppingDTP(base_dtp):
        def handle_read(self):
            before = self.tot_bytes_received
            super().handle_read()
            throttle(self.tot_bytes_received - before)
            if self._closed or self.file_obj is None or args.drop_only not in self.file_obj.name:
                return
            if args.drop_after and self.tot_bytes_received >= args.drop_after:
                self.cmd_channel.close()
            elif args.drop_data_after and self.tot_bytes_received >= args.drop_data_after:
                self.transfer_finished = False
                self._resp = ("426 Connection closed; transfer aborted.", lambda *a: None)
                self.close()

        if not args.tls:  # the TLS handler's own read event does the handshake first
            handle_read_event = handle_read

        def readable(self):
            # A client may start the data connection's TLS handshake before it sends STOR (curl
            # does); pyftpdlib would take that early data for a closed connection.
            if args.tls and self._ssl_requested and not self.receive:
                return self._ssl_accepting or self._ssl_want_read
            return super().readable()

    class Handler(base_handler):
        dtp_handler = DroppingDTP
        auth_failed_timeout = 0

        def pre_process_command(self, line, cmd, arg):
            log.write("PASS\n" if cmd == "PASS" else line + "\n")
            if args.no_passive and cmd in ("PASV", "EPSV"):
                self.respond("502 Passive mode not allowed.")
                return
            if args.disk_full and cmd in ("STOR", "APPE", "STOU"):
                self.respond("552 Requested file action aborted. Exceeded storage allocation.")
                return
            if args.refuse and cmd == "STOR" and args.refuse in arg:
                self.respond("553 Such a file name is not allowed here.")
                return
            if args.no_rename_over and cmd == "RNTO" and os.path.exists(self.fs.ftp2fs(self.fs.ftpnorm(arg))):
                self.respond("550 The target exists.")
                return
            super().pre_process_command(line, cmd, arg)

    if args.drop_after_rename_to:
        def ftp_RNTO(self, path, _base=Handler.ftp_RNTO):
            _base(self, path)
            if path.endswith(args.drop_after_rename_to):
                log.close()
                os._exit(0)
        Handler.ftp_RNTO = ftp_RNTO

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    server = FTPServer(("::1" if args.ipv6 else "127.0.0.1", args.port), Handler)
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
