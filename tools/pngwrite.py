"""PNG writing for the picture generators in tools/: RGBA, 8 bits, made with zlib and
struct only, so that the same code writes the same bytes on every machine."""
import struct
import zlib


def png(path, width, height, pixel):
    """Writes a width x height picture; pixel(x, y) gives (r, g, b, a), each 0-255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)
