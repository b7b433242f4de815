#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1, as a host that sends the headers the
game's threads need (Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy).

Usage: tools/run/serve_web.py [--port N] [--plain] [--quiet] FOLDER
--plain leaves the headers out, as most static hosts do (the page's service worker then
adds them). --port 0 picks a free port; the first line printed is the page's address.
"""
import argparse
import functools
import http.server
import sys

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
    }
    plain = False
    quiet = False

    def end_headers(self):
        if not self.plain:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        # Each test run and each build must see the files as they are now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8023)
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    Handler.plain = args.plain
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
