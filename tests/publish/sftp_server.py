#!/usr/bin/python3
"""A loopback SFTP server for the upload tests.

Serves ROOT (as "/", the login directory) to the user "user" with the password "secret" on
127.0.0.1, on a port the system chooses (or --port N), written to PORTFILE once the server listens. The host key
is new for every start unless --host-key FILE names a key to use (made there when missing); its
SHA-256 fingerprint is written to PORTFILE.fingerprint. Every file operation is appended to LOGFILE.

  --readonly DIR   DIR (below ROOT) can be listed but not written
  --refuse-logins  every login is refused, as on a host whose SSH logins differ from its FTP ones
"""
import argparse
import asyncio
import os
import sys

import asyncssh


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("portfile")
    parser.add_argument("logfile")
    parser.add_argument("--readonly", action="append", default=[])
    parser.add_argument("--host-key", default="")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--refuse-logins", action="store_true")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    log = open(args.logfile, "a", buffering=1)
    readonly = [os.path.join(root, sub) for sub in args.readonly]

    if args.host_key and os.path.exists(args.host_key):
        key = asyncssh.read_private_key(args.host_key)
    else:
        key = asyncssh.generate_private_key("ssh-ed25519")
        if args.host_key:
            key.write_private_key(args.host_key)

    class Server(asyncssh.SSHServer):
        def begin_auth(self, username):
            return True

        def password_auth_supported(self):
            return True

        def validate_password(self, username, password):
            log.write("LOGIN %s\n" % username)
            return username == "user" and password == "secret" and not args.refuse_logins

    class Sftp(asyncssh.SFTPServer):
        def __init__(self, chan):
            super().__init__(chan, chroot=root)

        def _guard(self, path):
            real = os.fsdecode(os.path.realpath(self.map_path(path)))
            for folder in readonly:
                if real == folder or real.startswith(folder + os.sep):
                    raise asyncssh.SFTPError(asyncssh.FX_PERMISSION_DENIED, "read-only")

        def mkdir(self, path, attrs):
            log.write("MKD %s\n" % path.decode(errors="replace"))
            self._guard(path)
            return super().mkdir(path, attrs)

        def open(self, path, pflags, attrs):
            if pflags & asyncssh.FXF_WRITE:
                log.write("STOR %s\n" % path.decode(errors="replace"))
                self._guard(path)
            return super().open(path, pflags, attrs)

    async def start():
        server = await asyncssh.create_server(Server, "127.0.0.1", args.port, server_host_keys=[key],
                                              sftp_factory=Sftp, allow_scp=False)
        port = server.sockets[0].getsockname()[1]
        with open(args.portfile + ".fingerprint", "w") as f:
            f.write(key.get_fingerprint("sha256"))
        tmp = args.portfile + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(port))
        os.rename(tmp, args.portfile)

    loop = asyncio.new_event_loop()
    loop.run_until_complete(start())
    try:
        loop.run_forever()
    finally:
        log.close()


if __name__ == "__main__":
    sys.exit(main())
