#!/usr/bin/python3
"""A loopback web server for the live check: serves ROOT on 127.0.0.1, on a port the system
chooses, written to PORTFILE once it listens."""
import functools
import http.server
import os
import sys


def main():
    root, portfile = sys.argv[1], sys.argv[2]
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    handler.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    tmp = portfile + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, portfile)
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    sys.exit(main())
