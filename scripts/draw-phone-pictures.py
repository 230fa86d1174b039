#!/usr/bin/env python3
"""Draws the desk phone, key module and lamp-field pictures of the phone key pages into
resources/bitmaps and writes the key pages' forms into resources/forms, both from the one layout
table below, so that every key button of a form sits on a key drawn in its picture. The key
buttons carry consecutive control ids, column by column from the top. Run it after changing the
table or a style; the PNGs and forms are committed."""
import importlib.util, math, os

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "resources")

# The PNG writer of the node icons.
_spec = importlib.util.spec_from_file_location("draw_node_icons", os.path.join(HERE, "draw-node-icons.py"))
icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(icons)

# A key button is wide enough for a label like "Line key 3, Reception"; it sits in a drawn key slot
# with its lamp on the left.
KEY_W, KEY_H = 150, 22
PITCH = 30                      # from one key row to the next
LAMP = 8                        # lamp diameter
COLUMN_W = 14 + KEY_W + 4       # lamp, slot
COLUMN_GAP = 14
PAD = 14                        # inside the body
MARGIN = 4                      # transparent edge around the body
HANDSET_W = 60
CENTER_W = 180                  # display and dial pad
DISPLAY_H = 60
DIAL_W, DIAL_H, DIAL_GAP_X, DIAL_GAP_Y = 48, 22, 18, 8
CENTER_H = DISPLAY_H + 16 + 4 * DIAL_H + 3 * DIAL_GAP_Y
GAP = 16                        # between the parts of a body

STYLES = {
    # Deskline 2: light grey, green display.
    "deskline2": dict(body=(222, 225, 229), edge=(150, 156, 164), handset=(66, 70, 78), handset_edge=(40, 43, 50),
                      display=(188, 206, 178), display_edge=(90, 96, 104), dial=(250, 250, 250), dial_edge=(160, 166, 172),
                      slot=(203, 207, 213), slot_edge=(160, 166, 172), lamp=(76, 175, 80), radius=18),
    # Deskline 3: anthracite, blue display.
    "deskline3": dict(body=(74, 79, 88), edge=(38, 41, 48), handset=(46, 49, 56), handset_edge=(28, 30, 35),
                      display=(56, 92, 138), display_edge=(28, 30, 35), dial=(120, 126, 136), dial_edge=(46, 49, 56),
                      slot=(58, 62, 70), slot_edge=(38, 41, 48), lamp=(242, 201, 76), radius=24),
    # KD: warm beige.
    "kd": dict(body=(232, 226, 212), edge=(160, 152, 136), handset=(92, 88, 82), handset_edge=(60, 57, 52),
               display=(176, 194, 164), display_edge=(96, 92, 84), dial=(248, 246, 240), dial_edge=(170, 162, 146),
               slot=(214, 207, 192), slot_edge=(170, 162, 146), lamp=(224, 138, 30), radius=12),
    # Panorel: white with a black display.
    "panorel": dict(body=(246, 247, 249), edge=(168, 174, 182), handset=(236, 238, 242), handset_edge=(150, 156, 164),
                    display=(32, 35, 42), display_edge=(90, 96, 104), dial=(228, 231, 235), dial_edge=(176, 182, 190),
                    slot=(226, 229, 234), slot_edge=(176, 182, 190), lamp=(74, 127, 193), radius=28),
}
PAPER = dict(slot=(252, 248, 232), slot_edge=(190, 180, 150))
LCD_SLOT = dict(slot=(188, 206, 178), slot_edge=(90, 96, 104))

# One row per picture: bitmap id, the form drawn over it (None: a second picture of another row's
# form), style, key columns left of the display, key columns right of it, a side module's columns,
# how the slots look ("plain", "paper", "lcd"), slots left out of the drawing (1-based key numbers).
PHONES = [
    dict(bitmap=603, form=596, style="deskline2", left=[], right=[4, 4]),
    dict(bitmap=604, form=594, style="deskline2", left=[], right=[6, 6]),
    dict(bitmap=601, form=595, style="deskline2", left=[], right=[10, 9]),
    dict(bitmap=605, form=614, style="kd", left=[], right=[6, 6], side=[7]),
    dict(bitmap=613, form=617, style="deskline3", left=[], right=[6, 6]),
    dict(bitmap=617, form=618, style="deskline3", left=[], right=[9, 9]),
    dict(bitmap=657, form=654, style="panorel", left=[3], right=[3]),
    dict(bitmap=658, form=655, style="panorel", left=[4], right=[4]),
    dict(bitmap=659, form=653, style="panorel", left=[5], right=[4]),
]
MODULES = [
    dict(bitmap=608, form=597, style="deskline2", columns=[8, 8], slots="paper"),
    dict(bitmap=606, form=None, style="deskline2", columns=[8, 8], slots="lcd", blank=[14, 15, 16]),
    dict(bitmap=661, form=656, style="panorel", columns=[6, 6], slots="lcd"),
]
OUTLINE_BITMAP, OUTLINE_SIZE = 607, (560, 300)
FIRST_KEY, FIRST_MODULE_KEY, PICTURE = 1331, 1343, 1350
PAPER_LABELS, SELF_LABELLING = 1379, 1380
LAMP_COLUMN_FIRST, LAMP_COLUMNS, LAMP_KEYS = 1470, 5, 18
KEY_TYPE_FORM, KEY_FUNCTION, KEY_INDEX = 598, 1332, 1333
LAMP_FIELD_FORM = 657


class Canvas:
    """RGBA rows; shapes with anti-aliased round corners, flat colours."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def blend(self, x, y, colour, cover):
        if cover <= 0:
            return
        if cover >= 1:
            self.rows[y][x] = colour + (255,)
            return
        r, g, b, a = self.rows[y][x]
        out_a = cover + a / 255 * (1 - cover)
        mix = lambda c, d: round((c * cover + d * (a / 255) * (1 - cover)) / out_a)
        self.rows[y][x] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), round(out_a * 255))

    def rrect(self, x, y, w, h, radius, colour):
        radius = min(radius, w / 2, h / 2)
        ri = int(math.ceil(radius))
        solid = colour + (255,)
        for py in range(y, y + h):
            top, bottom = py < y + ri, py >= y + h - ri
            if not (top or bottom):
                self.rows[py][x:x + w] = [solid] * w
                continue
            cy = y + radius if top else y + h - radius
            for px in range(x, x + w):
                left, right = px < x + ri, px >= x + w - ri
                if not (left or right):
                    self.rows[py][px] = solid
                    continue
                cx = x + radius if left else x + w - radius
                dist = math.hypot(px + 0.5 - cx, py + 0.5 - cy) - radius
                dx = (px + 0.5 - cx) * (1 if right else -1)
                dy = (py + 0.5 - cy) * (1 if bottom else -1)
                if dx < 0 or dy < 0:
                    dist = max(dx, dy) - radius
                self.blend(px, py, colour, 0.5 - dist)

    def framed(self, x, y, w, h, radius, fill, edge, width=1):
        self.rrect(x, y, w, h, radius, edge)
        self.rrect(x + width, y + width, w - 2 * width, h - 2 * width, max(radius - width, 0), fill)


def key_column(canvas, style, x, y, count, first_number, slots="plain", blank=()):
    """Draws a column of key slots with their lamps; answers the button rectangles by key number."""
    look = dict(style)
    look.update(PAPER if slots == "paper" else LCD_SLOT if slots == "lcd" else {})
    buttons = {}
    for row in range(count):
        number = first_number + row
        top = y + row * PITCH
        if canvas and number not in blank:
            canvas.rrect(x, top + (KEY_H + 4 - LAMP) // 2, LAMP, LAMP, LAMP / 2, style["lamp"])
            canvas.framed(x + 14, top, KEY_W + 4, KEY_H + 4, 3, look["slot"], look["slot_edge"])
        buttons[number] = (x + 16, top + 2, KEY_W, KEY_H)
    return buttons


def columns_width(columns):
    return len(columns) * COLUMN_W + (len(columns) - 1) * COLUMN_GAP if columns else 0


def columns_height(columns):
    return max(columns) * PITCH - (PITCH - KEY_H - 4) if columns else 0


def draw_columns(canvas, style, x, y, columns, first_number, slots="plain", blank=()):
    buttons = {}
    for column in columns:
        buttons.update(key_column(canvas, style, x, y, column, first_number, slots, blank))
        first_number += column
        x += COLUMN_W + COLUMN_GAP
    return buttons


def draw_handset(canvas, style, x, y, h):
    canvas.framed(x, y, HANDSET_W, h, 22, style["handset"], style["handset_edge"], 2)
    # Ear and mouth pieces: a small grille of holes at each end.
    for top in (y + 18, y + h - 18 - 3 * 8):
        for row in range(4):
            for col in range(4):
                canvas.rrect(x + HANDSET_W // 2 - 15 + col * 8, top + row * 8, 4, 4, 2, style["handset_edge"])


def draw_center(canvas, style, x, y):
    canvas.framed(x, y, CENTER_W, DISPLAY_H, 6, style["display"], style["display_edge"], 2)
    top = y + DISPLAY_H + 16
    for row in range(4):
        for col in range(3):
            canvas.framed(x + col * (DIAL_W + DIAL_GAP_X), top + row * (DIAL_H + DIAL_GAP_Y), DIAL_W, DIAL_H, 6,
                          style["dial"], style["dial_edge"])


def phone(row, draw):
    """Lays out (and with draw, draws) a phone; answers (width, height, canvas, buttons by key number)."""
    style = STYLES[row["style"]]
    left, right, side = row["left"], row["right"], row.get("side", [])
    inner_h = max(CENTER_H, columns_height(left + right), columns_height(side))
    body_h = inner_h + 2 * PAD
    parts = [HANDSET_W, columns_width(left), CENTER_W, columns_width(right)]
    body_w = 2 * PAD + sum(parts) + GAP * (sum(1 for p in parts if p) - 1)
    side_w = 2 * PAD + columns_width(side) if side else 0
    width = 2 * MARGIN + body_w + (side_w + 6 if side else 0)
    height = 2 * MARGIN + body_h
    canvas = Canvas(width, height) if draw else None
    x, y = MARGIN, MARGIN
    if canvas:
        canvas.framed(x, y, body_w, body_h, style["radius"], style["body"], style["edge"], 2)
        draw_handset(canvas, style, x + PAD, y + PAD, inner_h)
    x += PAD + HANDSET_W + GAP
    buttons = {}
    number = 1
    if left:
        buttons.update(draw_columns(canvas, style, x, y + PAD, left, number))
        number += sum(left)
        x += columns_width(left) + GAP
    if canvas:
        draw_center(canvas, style, x, y + PAD)
    x += CENTER_W + GAP
    buttons.update(draw_columns(canvas, style, x, y + PAD, right, number))
    module = {}
    if side:
        sx = MARGIN + body_w + 6
        if canvas:
            canvas.framed(sx, y, side_w, body_h, style["radius"], style["body"], style["edge"], 2)
        module = draw_columns(canvas, style, sx + PAD, y + PAD, side, 1)
    return width, height, canvas, buttons, module


def key_module(row, draw):
    style = STYLES[row["style"]]
    columns = row["columns"]
    body_w = 2 * PAD + columns_width(columns)
    body_h = 2 * PAD + columns_height(columns)
    width, height = body_w + 2 * MARGIN, body_h + 2 * MARGIN
    canvas = Canvas(width, height) if draw else None
    if canvas:
        canvas.framed(MARGIN, MARGIN, body_w, body_h, style["radius"] // 2, style["body"], style["edge"], 2)
    buttons = draw_columns(canvas, style, MARGIN + PAD, MARGIN + PAD, columns, 1, row["slots"], row.get("blank", ()))
    return width, height, canvas, buttons, {}


def outline():
    """The neutral picture: a phone's outline without keys."""
    width, height = OUTLINE_SIZE
    canvas = Canvas(width, height)
    line, fill = (150, 156, 164), (250, 250, 251)
    canvas.framed(MARGIN, MARGIN, width - 2 * MARGIN, height - 2 * MARGIN, 20, fill, line, 2)
    canvas.framed(MARGIN + PAD, MARGIN + PAD, HANDSET_W, height - 2 * (MARGIN + PAD), 22, fill, line, 2)
    canvas.framed(MARGIN + PAD + HANDSET_W + GAP, MARGIN + PAD, width - 2 * (MARGIN + PAD) - HANDSET_W - GAP, DISPLAY_H,
                  6, fill, line, 2)
    return canvas


# Forms.

def prop(name, body):
    return f'<property name="{name}">{body}</property>'


def control_id(number):
    return f'<property name="controlId" stdset="0"><number>{number}</number></property>'


def rect(x, y, w, h):
    return prop("geometry", f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>")


def form(template, title, width, height, children, layout=None):
    size = f"<size><width>{width}</width><height>{height}</height></size>"
    body = "\n".join(children) if layout is None else layout
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by scripts/draw-phone-pictures.py: change the script, not this file. -->
<ui version="4.0">
 <class>Form{template}</class>
 <widget class="QWidget" name="Form{template}">
  {rect(0, 0, width, height)}
  {prop("minimumSize", size)}
  {prop("windowTitle", f"<string>{title}</string>")}
{body}
 </widget>
 <resources/>
 <connections/>
</ui>
"""


def key_buttons(buttons, first_id, prefix):
    out = []
    for number, (x, y, w, h) in sorted(buttons.items()):
        out.append(f'  <widget class="QPushButton" name="{prefix}_{number}">{control_id(first_id + number - 1)}'
                   f'{rect(x, y, w, h)}{prop("text", "<string></string>")}</widget>')
    return out


def picture_label(width, height):
    return (f'  <widget class="QLabel" name="IDC_PHONE_PICTURE">{control_id(PICTURE)}{rect(0, 0, width, height)}'
            f'{prop("scaledContents", "<bool>true</bool>")}</widget>')


def key_page_form(template, title, width, height, buttons, module, extra=(), extra_height=0):
    children = [picture_label(width, height)]
    children += key_buttons(buttons, FIRST_KEY, "IDC_PHONE_KEY")
    children += key_buttons(module, FIRST_MODULE_KEY, "IDC_PHONE_MODULE_KEY")
    children += list(extra)
    return form(template, title, width, height + extra_height, children)


def radio(name, number, text, x, y, w):
    return (f'  <widget class="QRadioButton" name="{name}">{control_id(number)}{rect(x, y, w, 22)}'
            f'{prop("text", f"<string>{text}</string>")}</widget>')


def lamp_field_form():
    keys = "".join(
        f'<item><widget class="QPushButton" name="IDC_PHONE_KEY_{k + 1}">{control_id(FIRST_KEY + k)}'
        f'{prop("minimumSize", f"<size><width>{KEY_W + 40}</width><height>0</height></size>")}'
        f'{prop("text", "<string></string>")}</widget></item>' for k in range(LAMP_KEYS))
    radios = "".join(
        f'<item><widget class="QRadioButton" name="IDC_PHONE_LAMP_COLUMN_{c + 1}">{control_id(LAMP_COLUMN_FIRST + c)}'
        f'{prop("text", f"<string>Column &amp;{c + 1}</string>")}</widget></item>' for c in range(LAMP_COLUMNS))
    layout = f"""  <layout class="QHBoxLayout" name="layout">
   <item><layout class="QVBoxLayout" name="keys">{prop("spacing", "<number>2</number>")}{keys}</layout></item>
   <item><layout class="QVBoxLayout" name="side">
    <item><widget class="QGroupBox" name="IDC_STATIC">{prop("title", "<string>Column</string>")}
     <layout class="QVBoxLayout" name="columns">{radios}</layout></widget></item>
    <item><spacer name="stretch"><property name="orientation"><enum>Qt::Vertical</enum></property></spacer></item>
   </layout></item>
  </layout>"""
    return form(LAMP_FIELD_FORM, "Busy Lamp Field", 360, 460, [], layout)


def key_type_form():
    combo = lambda name, number: (f'<widget class="QComboBox" name="{name}">{control_id(number)}'
                                  f'{prop("minimumSize", "<size><width>220</width><height>0</height></size>")}</widget>')
    label = lambda text: f'<widget class="QLabel" name="IDC_STATIC">{prop("text", f"<string>{text}</string>")}</widget>'
    layout = f"""  <layout class="QVBoxLayout" name="layout">
   <item><layout class="QGridLayout" name="grid">
<item row="0" column="0">{label("&amp;Function:")}</item>
<item row="0" column="1">{combo("IDC_PHONE_KEY_FUNCTION", KEY_FUNCTION)}</item>
<item row="1" column="0">{label("&amp;Key:")}</item>
<item row="1" column="1">{combo("IDC_PHONE_KEY_INDEX", KEY_INDEX)}</item>
   </layout></item>
   <item><spacer name="stretch"><property name="orientation"><enum>Qt::Vertical</enum></property></spacer></item>
  </layout>"""
    return form(KEY_TYPE_FORM, "Key Type", 320, 120, [], layout)


def save_form(template, text):
    with open(os.path.join(RESOURCES, "forms", f"{template}.ui"), "w") as f:
        f.write(text)


def save_picture(bitmap, canvas):
    icons.write_png(os.path.join(RESOURCES, "bitmaps", f"{bitmap}.png"), canvas.rows)


def main():
    for row in PHONES:
        width, height, canvas, buttons, module = phone(row, True)
        save_picture(row["bitmap"], canvas)
        save_form(row["form"], key_page_form(row["form"], "Keys", width, height, buttons, module))
    for row in MODULES:
        width, height, canvas, buttons, _ = key_module(row, True)
        save_picture(row["bitmap"], canvas)
        if row["form"] == 597:
            radios = [radio("IDC_PHONE_PAPER_LABELS", PAPER_LABELS, "&amp;Paper labels", 8, height + 6, 160),
                      radio("IDC_PHONE_SELF_LABELLING", SELF_LABELLING, "&amp;Self-labelling", 176, height + 6, 160)]
            save_form(597, key_page_form(597, "Key Module", width, height, buttons, {}, radios, 34))
        elif row["form"]:
            save_form(row["form"], key_page_form(row["form"], "Key Module", width, height, buttons, {}))
    save_picture(OUTLINE_BITMAP, outline())
    save_form(LAMP_FIELD_FORM, lamp_field_form())
    save_form(KEY_TYPE_FORM, key_type_form())


if __name__ == "__main__":
    main()
