#!/usr/bin/env python3
"""Loopback HTTP server that serves one file at every path.

For trying the remote monetization configuration by hand: point
the boot scene's configuration address at http://127.0.0.1:PORT/anything and
edit FILE while the server runs; the file is read again on every request.

Usage:
    python3 tools/config_server.py FILE [PORT] [--delay SECONDS]

PORT defaults to 8765. The server binds to 127.0.0.1 only. GET and HEAD answer
200 with the file's bytes (Content-Type from its extension, JSON for .json);
if the file cannot be read, 404. --delay waits before answering, to try the
client's time-out by hand. Stop it with Ctrl-C.
"""

import argparse
import http.server
import mimetypes
import os
import sys
import time

HOST = "127.0.0.1"
DEFAULT_PORT = 8765


def make_handler(path, delay):
    ctype = "application/json" if path.lower().endswith(".json") else (
        mimetypes.guess_type(path)[0] or "application/octet-stream")

    class OneFileHandler(http.server.BaseHTTPRequestHandler):
        server_version = "BellwoodConfigServer/1.0"

        def _answer(self, with_body):
            if delay > 0:
                time.sleep(delay)
            try:
                with open(path, "rb") as f:
                    body = f.read()
            except OSError as e:
                msg = ("cannot read %s: %s\n" % (path, e.strerror)).encode("utf-8")
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(msg)))
                self.end_headers()
                if with_body:
                    self.wfile.write(msg)
                return
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def do_GET(self):  # noqa: N802 (http.server naming)
            self._answer(True)

        def do_HEAD(self):  # noqa: N802
            self._answer(False)

    return OneFileHandler


def main(argv=None):
    ap = argparse.ArgumentParser(description="Serve one file at every path on 127.0.0.1.")
    ap.add_argument("file", help="the file to serve (for example a configuration JSON)")
    ap.add_argument("port", nargs="?", type=int, default=DEFAULT_PORT,
                    help="port to listen on (default %d)" % DEFAULT_PORT)
    ap.add_argument("--delay", type=float, default=0.0,
                    help="seconds to wait before each answer (default 0)")
    args = ap.parse_args(argv)
    if not (0 < args.port < 65536):
        ap.error("port must be between 1 and 65535")
    path = os.path.abspath(args.file)
    if not os.path.isfile(path):
        print("warning: %s does not exist yet; requests get 404 until it does" % path,
              file=sys.stderr)
    server = http.server.ThreadingHTTPServer((HOST, args.port), make_handler(path, args.delay))
    print("serving %s at http://%s:%d/ (any path)" % (path, HOST, server.server_address[1]),
          file=sys.stderr)
    sys.stderr.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
