#!/usr/bin/env python3
"""A loopback HTTP(S) server for the update tests, bound to 127.0.0.1 only.

usage: serve.py ROUTES.json [--tls CERT KEY]

Prints the chosen port on its first line. The routes file is read again on every request, so a
test can change what a path serves while the server runs. Every requested path is appended to
ROUTES.json.requests, one a line, before the answer. Each route:
  {"status": 200, "body": "text" | "body_file": "/path", "length": "exact"|"none"|"lie",
   "chunk": 65536, "delay_ms": 0, "hang_after": -1, "location": "URL"}
"location" answers with a 302 redirect to URL instead of a body.
"length": "none" sends no Content-Length (the size is unknown); "lie" announces twice the body
and closes early (a body cut short). "hang_after": N sends N bytes, then waits until killed.
"""
import http.server
import json
import socketserver
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    routes_path = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(self.routes_path + ".requests", "a") as f:
            f.write(self.path + "\n")
        try:
            with open(self.routes_path) as f:
                routes = json.load(f)
        except Exception:
            routes = {}
        path = self.path.split("?", 1)[0]
        r = routes.get(path)
        if r is None:
            self.send_response(404)
            self.send_header("Content-Length", "9")
            self.end_headers()
            self.wfile.write(b"not found")
            return
        if "location" in r:
            self.send_response(302)
            self.send_header("Location", r["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "body_file" in r:
            with open(r["body_file"], "rb") as f:
                body = f.read()
        else:
            body = r.get("body", "").encode()
        self.send_response(r.get("status", 200))
        length = r.get("length", "exact")
        if length == "exact":
            self.send_header("Content-Length", str(len(body)))
        elif length == "lie":
            self.send_header("Content-Length", str(2 * len(body) + 10))
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        chunk = max(1, int(r.get("chunk", 65536)))
        delay = float(r.get("delay_ms", 0)) / 1000.0
        hang_after = int(r.get("hang_after", -1))
        sent = 0
        try:
            while sent < len(body):
                if 0 <= hang_after <= sent:
                    self.wfile.flush()
                    while True:
                        time.sleep(1)
                part = body[sent:sent + chunk]
                if 0 <= hang_after < sent + len(part):
                    part = part[:hang_after - sent]
                self.wfile.write(part)
                self.wfile.flush()
                sent += len(part)
                if delay:
                    time.sleep(delay)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    Handler.routes_path = sys.argv[1]
    srv = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) >= 5 and sys.argv[2] == "--tls":
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[3], sys.argv[4])
        srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
    print(srv.server_address[1], flush=True)
    srv.serve_forever()


if __name__ == "__main__":
    main()
