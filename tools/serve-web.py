#!/usr/bin/env python3
"""Serves the page's folder (make web's build-web/site) as a static web
server, sending each file's brotli or gzip copy beside it (NAME.br, NAME.gz,
made by the build) to a browser that takes it.

usage: python3 tools/serve-web.py [--bind ADDRESS] [PORT] [--directory DIR]

The page's folder and file access, its storage and its audio need a secure
page: serve it on 127.0.0.1 (localhost) here, or over https elsewhere.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".pack": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path) and os.path.isfile(path + suffix):
                try:
                    stream = open(path + suffix, "rb")
                except OSError:
                    break
                size = os.fstat(stream.fileno()).st_size
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(size))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return stream
        return super().send_head()


def main():
    parser = argparse.ArgumentParser(description="Serves the page's folder, compressed where the browser takes it.")
    parser.add_argument("--bind", default="127.0.0.1", help="the address to listen on (default 127.0.0.1)")
    parser.add_argument("--directory", default=os.getcwd(), help="the folder to serve (default the current one)")
    parser.add_argument("port", nargs="?", type=int, default=8000, help="the port (default 8000; 0 for any free one)")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"Serving HTTP on {host} port {port} (http://{host}:{port}/) ...", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == "__main__":
    main()
