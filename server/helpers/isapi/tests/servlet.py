#!/usr/bin/python3
"""A servlet for the bridge's tests: answers every request with what it got
(method, path with query, headers, body) as JSON; a query holding "fail"
gets a 500, one holding "big" 100000 bytes. Listens on 127.0.0.1 at a free
port, which it writes to the file named by its first argument."""
import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Servlet(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        if "fail" in self.path:
            out, code = b"boom", 500
        elif "big" in self.path:
            out, code = bytes(i % 251 for i in range(100000)), 200
        else:
            out = json.dumps({"method": self.command, "path": self.path,
                              "headers": [[k, v] for k, v in self.headers.items()],
                              "body": body.decode("latin-1")}).encode()
            code = 200
        self.send_response(code)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(out)))
        self.send_header("X-Servlet", "yes")
        self.send_header("Keep-Alive", "timeout=5")
        self.send_header("Connection", "keep-alive, X-Secret")
        self.send_header("X-Secret", "hop")
        self.end_headers()
        self.wfile.write(out)

    do_GET = do_POST = do_PUT = do_DELETE = answer


server = ThreadingHTTPServer(("127.0.0.1", 0), Servlet)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
