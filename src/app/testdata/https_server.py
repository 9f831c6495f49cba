#!/usr/bin/env python3
"""A scripted HTTPS server on 127.0.0.1 for the quote tool's tests and demos.

It prints "PORT <n>" on standard output once it listens, then serves until
SIGTERM, until --lifetime seconds have passed (0: no limit), or with
--watch-stdin until its standard input closes (the parent is gone).

Replies come from a script, a JSON list of objects; request number i (counted
over all connections) gets entry i, and the last entry serves every request
beyond the list. Fields of an entry (all optional):
  status      HTTP status code (default 200)
  headers     list of [name, value] pairs sent as given
  body        reply body as text (UTF-8), or
  body_file   path of a file whose bytes are the body, or
  bomb        {"prefix": text, "size": n}: one gzip member of the prefix
              followed by n spaces, built without holding the spaces, so n
              may be many GiB; the member is valid, trailer included, and
              counts as the first coding applied
  encode      list of codings applied to the body in order, each "gzip",
              "deflate" (zlib format) or one of these gzip forms:
                gzip-members     two members, the body split at its middle
                gzip-no-trailer  the member without its 8-byte trailer
                gzip-sync-flush  compressed and sync-flushed, then cut: no
                                 final block, no trailer
                gzip-bad-crc     the trailer's CRC-32 changed
              Content-Encoding lists them ("gzip" for every gzip form) unless
              the entry's headers carry one
  gzip        true: shorthand for "encode": ["gzip"]
  delay       seconds to wait before answering
  truncate    announce the full Content-Length but send only this many body
              bytes, then close the connection
  stall       true: read the request and never answer
Content-Length is added unless the entry's headers carry one.

  --reply FILE   shortcut for a one-entry script serving FILE with status 200
  --capture DIR  writes every connection's received bytes, unchanged, to
                 DIR/conn-<k>.bin as they arrive (k counts from 1)

Example:
  https_server.py --cert server.pem --key server.key --reply quotes.json
"""
import argparse
import gzip
import json
import os
import signal
import socket
import ssl
import sys
import threading
import time
import zlib


def crc32_combine(crc1, crc2, len2):
    """The CRC-32 of A + B from crc1 = CRC(A), crc2 = CRC(B) and len(B)."""
    def times(matrix, vector):
        result, i = 0, 0
        while vector:
            if vector & 1:
                result ^= matrix[i]
            vector >>= 1
            i += 1
        return result

    def square(matrix):
        return [times(matrix, matrix[n]) for n in range(32)]

    if len2 == 0:
        return crc1
    odd = [0xEDB88320] + [1 << n for n in range(31)]  # one zero bit
    even = square(odd)  # two zero bits
    odd = square(even)  # four zero bits
    while True:
        even = square(odd)  # the first pass: one zero byte
        if len2 & 1:
            crc1 = times(even, crc1)
        len2 >>= 1
        if not len2:
            break
        odd = square(even)
        if len2 & 1:
            crc1 = times(odd, crc1)
        len2 >>= 1
        if not len2:
            break
    return crc1 ^ crc2


GZIP_HEADER = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff"


def gzip_bomb(prefix, size):
    """One gzip member of prefix + size spaces. After a full flush deflate
    starts afresh, so one flushed MiB of spaces is a block that can be
    repeated; the CRC of the repeats is combined, never computed over them."""
    mib = 1 << 20
    chunk = b" " * mib
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    out = [GZIP_HEADER, c.compress(prefix) + c.flush(zlib.Z_FULL_FLUSH)]
    block = c.compress(chunk) + c.flush(zlib.Z_FULL_FLUSH)
    again = c.compress(chunk) + c.flush(zlib.Z_FULL_FLUSH)
    assert block == again, "deflate blocks after a full flush differ"
    crc = zlib.crc32(prefix)
    chunk_crc, repeats = zlib.crc32(chunk), size // mib
    out.append(block * repeats)
    # CRC of `repeats` chunks, by doubling.
    run_crc, run_len, bit = chunk_crc, mib, 1
    while bit <= repeats:
        if repeats & bit:
            crc = crc32_combine(crc, run_crc, run_len)
        run_crc = crc32_combine(run_crc, run_crc, run_len)
        run_len *= 2
        bit <<= 1
    tail = b" " * (size % mib)
    out.append(c.compress(tail) + c.flush(zlib.Z_FINISH))
    crc = crc32_combine(crc, zlib.crc32(tail), len(tail))
    out.append(crc.to_bytes(4, "little") + ((len(prefix) + size) & 0xFFFFFFFF).to_bytes(4, "little"))
    return b"".join(out)


def encode(body, coding):
    """Applies one coding of an entry's "encode" list."""
    if coding == "deflate":
        return zlib.compress(body)
    if coding == "gzip":
        return gzip.compress(body)
    if coding == "gzip-members":
        half = len(body) // 2
        return gzip.compress(body[:half]) + gzip.compress(body[half:])
    if coding == "gzip-no-trailer":
        return gzip.compress(body)[:-8]
    if coding == "gzip-sync-flush":
        c = zlib.compressobj(9, zlib.DEFLATED, 31)
        return c.compress(body) + c.flush(zlib.Z_SYNC_FLUSH)
    if coding == "gzip-bad-crc":
        member = bytearray(gzip.compress(body))
        member[-8] ^= 0x01
        return bytes(member)
    raise ValueError("unknown coding " + coding)


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--script")
    p.add_argument("--reply")
    p.add_argument("--capture")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--lifetime", type=float, default=0.0)
    p.add_argument("--watch-stdin", action="store_true")
    return p.parse_args()


class Server:
    def __init__(self, args):
        if args.script:
            with open(args.script, "rb") as f:
                self.script = json.load(f)
        elif args.reply:
            self.script = [{"body_file": args.reply,
                            "headers": [["Content-Type", "application/json;charset=UTF-8"]]}]
        else:
            self.script = [{"body": '{"code":0,"message":"success","data":[]}'}]
        self.capture = args.capture
        self.lock = threading.Lock()
        self.requests = 0
        self.connections = 0
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(args.cert, args.key)
        self.context.set_alpn_protocols(["http/1.1"])
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", args.port))
        self.sock.listen(64)

    def next_entry(self):
        with self.lock:
            i = self.requests
            self.requests += 1
        return self.script[min(i, len(self.script) - 1)]

    def serve(self):
        while True:
            conn, _ = self.sock.accept()
            with self.lock:
                self.connections += 1
                k = self.connections
            threading.Thread(target=self.handle, args=(conn, k), daemon=True).start()

    def handle(self, raw, k):
        raw.settimeout(30)
        capture = None
        try:
            conn = self.context.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            return
        if self.capture:
            capture = open(os.path.join(self.capture, "conn-%d.bin" % k), "wb")
        buf = b""

        def receive():
            """Appends what arrives to buf (and the capture); False at end of stream."""
            nonlocal buf
            data = conn.recv(65536)
            if not data:
                return False
            if capture:
                capture.write(data)
                capture.flush()
            buf += data
            return True

        try:
            while True:
                # Read one request: headers, then a Content-Length body.
                while b"\r\n\r\n" not in buf:
                    if not receive():
                        return
                head, _, buf = buf.partition(b"\r\n\r\n")
                length = 0
                for line in head.split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        length = int(value.strip() or b"0")
                while len(buf) < length:
                    if not receive():
                        return
                buf = buf[length:]
                if not self.respond(conn, self.next_entry()):
                    return
        except (OSError, ssl.SSLError):
            pass
        finally:
            if capture:
                capture.close()
            try:
                conn.close()
            except OSError:
                pass

    def respond(self, conn, entry):
        """Sends one reply; returns False when the connection must end."""
        if entry.get("stall"):
            while conn.recv(65536):
                pass
            return False
        time.sleep(float(entry.get("delay", 0)))
        if "body_file" in entry:
            with open(entry["body_file"], "rb") as f:
                body = f.read()
        elif "bomb" in entry:
            bomb = entry["bomb"]
            body = gzip_bomb(bomb.get("prefix", "").encode("utf-8"), int(bomb["size"]))
        else:
            body = entry.get("body", "").encode("utf-8")
        headers = [(str(n), str(v)) for n, v in entry.get("headers", [])]
        codings = entry.get("encode", ["gzip"] if entry.get("gzip") else [])
        for coding in codings:
            body = encode(body, coding)
        names = (["gzip"] if "bomb" in entry else []) + [
            "gzip" if c.startswith("gzip") else c for c in codings]
        if names and not any(n.lower() == "content-encoding" for n, _ in headers):
            headers.append(("Content-Encoding", ", ".join(names)))
        if not any(n.lower() == "content-length" for n, _ in headers):
            headers.append(("Content-Length", str(len(body))))
        status = int(entry.get("status", 200))
        out = ("HTTP/1.1 %d %s\r\n" % (status, "Status")).encode()
        out += "".join("%s: %s\r\n" % h for h in headers).encode("utf-8") + b"\r\n"
        if "truncate" in entry:
            conn.sendall(out + body[: int(entry["truncate"])])
            return False
        conn.sendall(out + body)
        return True


def main():
    args = parse_args()
    server = Server(args)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    threading.Thread(target=server.serve, daemon=True).start()
    sys.stdout.write("PORT %d\n" % server.sock.getsockname()[1])
    sys.stdout.flush()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except OSError:
            pass
        os._exit(0)

    if args.watch_stdin:
        threading.Thread(target=watch_stdin, daemon=True).start()
    if args.lifetime > 0:
        time.sleep(args.lifetime)
        os._exit(0)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
