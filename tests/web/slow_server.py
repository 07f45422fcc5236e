#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 at a free port, as a slow school network or a platform's file
server would: each file named in a delay is answered that many milliseconds late. The address
/clear-site-data answers with the header that makes the browser clear the site's storage, as a
user clearing the site's data does.

usage: slow_server.py FOLDER [NAME=MILLISECONDS ...]"""
import functools
import http.server
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, delays, **kwargs):
        self.delays = delays
        super().__init__(*args, **kwargs)

    def do_GET(self):
        name = self.path.split("?")[0].rsplit("/", 1)[-1]
        if name == "clear-site-data":
            self.send_response(200)
            self.send_header("Clear-Site-Data", '"storage"')
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if name in self.delays:
            time.sleep(self.delays[name] / 1000)
        super().do_GET()

    def end_headers(self):
        # Every start fetches its files afresh: a delay must hold back each load, reloads too.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    delays = {}
    for arg in sys.argv[2:]:
        name, _, ms = arg.partition("=")
        delays[name] = int(ms)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1], delays=delays))
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    server.serve_forever()


main()
