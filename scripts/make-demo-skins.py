#!/usr/bin/env python3
"""Makes the demo's two skin cabinets (apps/store/demodata/*.cab): each holds the preview image
"#SkinPreview#.bmp" that the console shows, a small drawing of the client window in the skin's
colours. Needs gcab. Run from the repository root."""
import os, struct, subprocess, tempfile

SKINS = {"Ocean.cab": ((20, 70, 140), (180, 215, 240)), "Forest.cab": ((30, 90, 40), (200, 230, 190))}
W, H = 160, 110

def bmp(frame, face):
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(W):
            c = frame
            if 8 <= x < W - 8 and 22 <= y < H - 8:
                c = face
                if 16 <= x < W - 16 and 30 <= y < 46:
                    c = (250, 250, 250)  # display
                elif 40 <= y and (x - 16) % 36 < 28 and (y - 52) % 18 < 12 and 16 <= x < W - 16:
                    c = frame  # keys
            row += bytes((c[2], c[1], c[0]))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels

os.makedirs("apps/store/demodata", exist_ok=True)
for name, (frame, face) in SKINS.items():
    with tempfile.TemporaryDirectory() as work:
        preview = os.path.join(work, "#SkinPreview#.bmp")
        with open(preview, "wb") as f:
            f.write(bmp(frame, face))
        target = os.path.join("apps/store/demodata", name)
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["gcab", "-c", "-n", target, preview], check=True)
