#!/usr/bin/env python3
"""Vector sources of the Veltra skin pictures.

Writes one SVG per picture into the directory given as the only argument,
plus a `manifest` (relative path, width, height per line) and AdCfg.js.
make-skin.sh rasterises them; run that script, not this one, to regenerate.
"""
import json
import math
import os
import sys

# Palette of the light UI.
BG = "#F4F6F9"
PANEL = "#FFFFFF"
TEXT = "#1F2933"
TEXT2 = "#6B7785"
ACCENT = "#2F6FEB"
HOVER = "#4A84F0"
PRESSED = "#2358C4"
GREEN = "#2EA66B"
RED = "#D9453D"
BORDER = "#D5DBE3"
LINE = "#E3E7ED"
NAVY = "#1C2433"
TINT = "#EAF1FE"  # light accent fill

OUT = sys.argv[1] if len(sys.argv) > 1 else "skin-svg"
manifest = []


def put(rel, w, h, body, defs=""):
    """Store one picture: its SVG source and its manifest line."""
    path = os.path.join(OUT, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>\n'
        )
    manifest.append(f"{rel} {w} {h}")


def stroke(color, width=1.5, extra=""):
    return (f'fill="none" stroke="{color}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round" {extra}')


def cross(cx, cy, half, color, width=1.5):
    """An x mark centred on (cx, cy), arms reaching `half` px out."""
    a, b = cx - half, cx + half
    c, d = cy - half, cy + half
    return f'<path d="M{a} {c}L{b} {d}M{b} {c}L{a} {d}" {stroke(color, width)}/>'


# ---------------------------------------------------------------- caption
def caption_buttons():
    w, h = 30, 28
    dash = '<rect x="10" y="14" width="10" height="1" fill="{c}" shape-rendering="crispEdges"/>'
    put("Login/btn_min.png", w, h, dash.format(c=TEXT2))
    put("Login/btn_min_hot.png", w, h,
        f'<rect width="{w}" height="{h}" fill="{TEXT}" fill-opacity="0.08"/>' + dash.format(c=TEXT))
    put("Login/btn_close.png", w, h, cross(15, 14, 4.5, TEXT2, 1.25))
    put("Login/btn_close_hot.png", w, h,
        f'<rect width="{w}" height="{h}" fill="{RED}"/>' + cross(15, 14, 4.5, "#FFFFFF", 1.25))


def small_close():
    s = 24
    put("UI/close_normal.png", s, s, cross(12, 12, 4, TEXT2))
    put("UI/close_highlight.png", s, s,
        f'<circle cx="12" cy="12" r="11" fill="{TEXT}" fill-opacity="0.08"/>' + cross(12, 12, 4, TEXT))
    put("UI/close2_normal.png", s, s,
        f'<circle cx="12" cy="12" r="9" fill="#E6EAF0"/>' + cross(12, 12, 3.5, TEXT2, 1.4))
    put("UI/close2_hot.png", s, s,
        f'<circle cx="12" cy="12" r="9" fill="{RED}"/>' + cross(12, 12, 3.5, "#FFFFFF", 1.4))


# ---------------------------------------------------------------- bars
def bars():
    put("UI/bk_leftbar.png", 200, 16,
        '<rect width="200" height="16" fill="url(#g)"/>'
        '<rect x="199" width="1" height="16" fill="#131925"/>',
        '<linearGradient id="g" x1="0" x2="1" y1="0" y2="0">'
        '<stop offset="0" stop-color="#1E2738"/><stop offset="1" stop-color="#1A2231"/></linearGradient>')
    put("UI/bk_topbar.png", 1000, 56,
        '<rect width="1000" height="56" fill="url(#g)"/>'
        f'<rect y="55" width="1000" height="1" fill="{LINE}"/>',
        '<linearGradient id="g" x1="0" x2="0" y1="0" y2="1">'
        '<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#FAFBFD"/></linearGradient>')
    put("UI/bk_topbar2.png", 1000, 56,
        '<rect width="1000" height="56" fill="url(#g)"/>'
        f'<rect y="55" width="1000" height="1" fill="#DCE5F5"/>',
        '<linearGradient id="g" x1="0" x2="1" y1="0" y2="0">'
        '<stop offset="0" stop-color="#FFFFFF"/><stop offset="0.55" stop-color="#F7F9FE"/>'
        '<stop offset="1" stop-color="#EAF1FE"/></linearGradient>')
    put("UI/bk_bottombar.png", 1000, 40,
        '<rect width="1000" height="40" fill="#FAFBFC"/>'
        f'<rect width="1000" height="1" fill="{LINE}"/>')


# ---------------------------------------------------------------- status glyphs
def status():
    put("UI/battery_100.png", 27, 12,
        f'<rect x="0.5" y="0.5" width="23" height="11" rx="2.5" fill="#FFFFFF" stroke="{TEXT2}"/>'
        f'<path d="M24.5 3.5h0.5a1.5 1.5 0 0 1 1.5 1.5v2a1.5 1.5 0 0 1 -1.5 1.5h-0.5z" fill="{TEXT2}"/>'
        f'<rect x="2" y="2" width="20" height="8" rx="1.5" fill="{GREEN}"/>')
    # A plain geometric letter B on an accent disc: a generic wireless badge.
    put("UI/Bluetooth.png", 16, 16,
        f'<circle cx="8" cy="8" r="7.5" fill="{ACCENT}"/>'
        f'<path d="M5.5 3.75h3a2 2 0 0 1 0 4h-3zM5.5 7.75h3.5a2.25 2.25 0 0 1 0 4.5h-3.5z" '
        f'{stroke("#FFFFFF", 1.5)}/>')


# ---------------------------------------------------------------- lists, dots
def lists():
    put("UI/combItemBk.png", 60, 40,
        f'<rect x="0.5" y="0.5" width="59" height="39" rx="6" fill="{TINT}" stroke="#C9DAFB"/>'
        f'<rect x="4" y="10" width="3" height="20" rx="1.5" fill="{ACCENT}"/>')
    put("UI/dot_normal.png", 10, 10, '<circle cx="5" cy="5" r="4" fill="#C5CCD6"/>')
    put("UI/dot_hot.png", 10, 10, f'<circle cx="5" cy="5" r="4" fill="{ACCENT}"/>')


# ---------------------------------------------------------------- sliders
def sliders():
    put("UI/slider_bk.png", 23, 200,
        '<rect x="0.5" y="0.5" width="22" height="199" rx="4" fill="#EDF0F4" stroke="#DCE1E8"/>')
    put("UI/slider_fore.png", 23, 200,
        '<path d="M1 200V4.5a3.5 3.5 0 0 1 3.5 -3.5h14a3.5 3.5 0 0 1 3.5 3.5V200z" fill="url(#g)"/>',
        '<linearGradient id="g" x1="0" x2="0" y1="0" y2="1">'
        f'<stop offset="0" stop-color="{HOVER}"/><stop offset="1" stop-color="{ACCENT}"/></linearGradient>')
    put("UI/sliderH_bk.png", 100, 4, '<rect width="100" height="4" rx="2" fill="#DCE1E8"/>')
    put("UI/sliderH_fore.png", 100, 4, f'<rect width="100" height="4" rx="2" fill="{ACCENT}"/>')
    put("UI/slider_Thumb.png", 12, 12,
        f'<circle cx="6" cy="6" r="5" fill="#FFFFFF" stroke="{ACCENT}" stroke-width="2"/>')


# ---------------------------------------------------------------- tool glyphs
def tools():
    s = 24

    def reset(c):
        # Three quarters of a ring, travelling anticlockwise to 12 o'clock,
        # with an axis-aligned arrowhead there pointing back to the left.
        return (f'<path d="M12 6A6.5 6.5 0 1 1 5.5 12.5" {stroke(c)}/>'
                f'<path d="M14.75 3.25L12 6l2.75 2.75" {stroke(c)}/>')

    put("UI/reset_normal.png", s, s, reset(TEXT2))
    put("UI/reset_hot.png", s, s, reset(ACCENT))

    def trash(c):
        return (f'<path d="M5.5 7.5h13M9.5 7.5V6a1 1 0 0 1 1 -1h3a1 1 0 0 1 1 1v1.5" {stroke(c, 1.25)}/>'
                f'<path d="M7.5 7.5l0.8 10.2a1 1 0 0 0 1 0.8h5.4a1 1 0 0 0 1 -0.8l0.8 -10.2" {stroke(c, 1.25)}/>'
                f'<path d="M10.5 10.5v5M13.5 10.5v5" {stroke(c, 1.25)}/>')

    put("UI/clean_normal.png", s, s, trash(TEXT2))
    put("UI/clean_hot.png", s, s, trash(RED))
    put("UI/dele_hot.png", 19, 19,
        f'<circle cx="9.5" cy="9.5" r="8.5" fill="{RED}"/>' + cross(9.5, 9.5, 3, "#FFFFFF", 1.4))
    put("UI/down.png", 28, 28, f'<path d="M9 11.5l5 5 5 -5" {stroke(TEXT2)}/>')
    put("UI/download.png", s, s,
        f'<path d="M12 4.75v9.5M8 10.5l4 4 4 -4" {stroke(ACCENT)}/>'
        f'<path d="M5.25 15v2.75a1 1 0 0 0 1 1h11.5a1 1 0 0 0 1 -1V15" {stroke(ACCENT)}/>')


# ---------------------------------------------------------------- panels, buttons
def panels():
    put("UI/rect.png", 220, 220,
        f'<rect x="0.5" y="0.5" width="219" height="219" rx="4" fill="#FFFFFF" stroke="{BORDER}"/>')
    put("UI/check_normal.png", 16, 16,
        '<rect x="1.5" y="1.5" width="13" height="13" rx="3" fill="#FFFFFF" stroke="#AEB7C2"/>')
    put("UI/check_selected.png", 16, 16,
        f'<rect x="1" y="1" width="14" height="14" rx="3.5" fill="{ACCENT}"/>'
        f'<path d="M4.5 8.25l2.5 2.5 4.5 -5" {stroke("#FFFFFF", 1.75)}/>')
    put("UI/bar_Enable.png", 120, 40,
        f'<rect x="0.5" y="0.5" width="119" height="39" rx="16" fill="#FFFFFF" stroke="{LINE}"/>')
    put("UI/bar_KeySetting.png", 120, 40,
        '<rect x="0.5" y="0.5" width="119" height="39" rx="16" fill="#F6F9FF" stroke="#D6E2FB"/>')
    btn = '<rect x="0" y="0" width="100" height="32" rx="5" fill="{f}"/>'
    put("UI/bk_btn.png", 100, 32, btn.format(f=ACCENT))
    put("UI/bk_btn_hot.png", 100, 32, btn.format(f=HOVER))
    out = '<rect x="0.5" y="0.5" width="99" height="31" rx="4.5" fill="{f}" stroke="{s}"/>'
    put("UI/bt1_normal.png", 100, 32, out.format(f="#FFFFFF", s=ACCENT))
    put("UI/bt1_hot.png", 100, 32, out.format(f=TINT, s=HOVER))
    put("UI/bt2_normal.png", 100, 32, out.format(f="#EBEEF2", s="#EBEEF2"))
    put("UI/bt2_hot.png", 100, 32, out.format(f="#DFE4EA", s="#DFE4EA"))
    put("UI/EKeyV.png", 300, 60,
        f'<rect width="300" height="60" rx="8" fill="{NAVY}" fill-opacity="0.86"/>'
        '<rect x="0.5" y="0.5" width="299" height="59" rx="7.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.08"/>')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="0.9" fill="#E9EDF2"/>'
                   for x in range(20, 400, 20) for y in range(20, 300, 20))
    put("UI/bk_EKeySetting.png", 400, 300,
        '<rect x="0.5" y="0.5" width="399" height="299" rx="6" fill="#FFFFFF" stroke="#E3E7ED"/>' + dots)


def scrollbar():
    thumbs = "".join(
        f'<rect x="4" y="{46 * i + 2}" width="7" height="42" rx="3.5" fill="{c}"/>'
        for i, c in enumerate(["#C5CCD6", "#A9B3BF", "#8E99A7"]))
    put("App/ScrollBar/scrollnor.png", 15, 138, thumbs)
    put("App/ScrollBar/scroll_bk.png", 15, 20,
        '<rect x="0" y="0" width="15" height="10" fill="#F4F6F9"/>'
        '<rect x="0" y="10" width="15" height="10" fill="#E9EDF2"/>')


# ---------------------------------------------------------------- illustrations
W, H = 760, 420
SHADOW = ('<filter id="soft" x="-30%" y="-30%" width="160%" height="160%">'
          '<feGaussianBlur stdDeviation="14"/></filter>'
          '<filter id="blur6" x="-50%" y="-50%" width="200%" height="200%">'
          '<feGaussianBlur stdDeviation="6"/></filter>')


def background(c0, c1, glow, dark=False):
    defs = ('<linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{c0}"/><stop offset="1" stop-color="{c1}"/></linearGradient>'
            '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{glow}" stop-opacity="0.75"/>'
            f'<stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>')
    ink = "#FFFFFF" if dark else "#1F2933"
    body = (f'<rect width="{W}" height="{H}" fill="url(#bg)"/>'
            f'<circle cx="520" cy="170" r="300" fill="url(#glow)"/>'
            f'<circle cx="70" cy="380" r="120" fill="{ink}" fill-opacity="0.035"/>'
            f'<circle cx="700" cy="40" r="80" fill="{ink}" fill-opacity="0.04"/>')
    return defs, body


def brand(dark=False):
    ink = "#FFFFFF" if dark else "#1F2933"
    return (f'<g fill="{ink}" fill-opacity="{0.8 if dark else 0.55}">'
            f'<rect x="{W - 100}" y="{H - 37}" width="12" height="12" rx="3" fill-opacity="0.9"/>'
            f'<text x="{W - 24}" y="{H - 26}" text-anchor="end" font-family="DejaVu Sans" '
            f'font-weight="bold" font-size="14" letter-spacing="1.5">Veltra</text></g>'
            f'<path d="M{W - 97} {H - 28}l6 -6" stroke="{"#1C2433" if dark else "#FFFFFF"}" '
            f'stroke-width="1.6" stroke-linecap="round"/>')


def tablet(x, y, w, h, rot, body="#273142", body2="#1F2836", area="#323D51",
           key="#3A4559", mark="#5A6882", led=ACCENT, keys=True, uid="t"):
    """A pen tablet seen from above; origin at its top-left corner."""
    kx = 78 if keys else 26
    defs = (f'<linearGradient id="{uid}b" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{body}"/><stop offset="1" stop-color="{body2}"/></linearGradient>')
    g = [f'<g transform="translate({x} {y}) rotate({rot} {w / 2} {h / 2})">',
         f'<rect x="10" y="26" width="{w - 20}" height="{h - 10}" rx="24" fill="#0B1020" '
         f'fill-opacity="0.28" filter="url(#soft)"/>',
         f'<rect width="{w}" height="{h}" rx="20" fill="url(#{uid}b)"/>',
         f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="19" fill="none" '
         f'stroke="#FFFFFF" stroke-opacity="0.10" stroke-width="2"/>',
         f'<rect x="{kx}" y="26" width="{w - kx - 26}" height="{h - 52}" rx="8" fill="{area}"/>']
    ax, ay, aw, ah = kx + 12, 38, w - kx - 50, h - 76
    for cx, cy, dx, dy in ((ax, ay, 1, 1), (ax + aw, ay, -1, 1), (ax, ay + ah, 1, -1), (ax + aw, ay + ah, -1, -1)):
        g.append(f'<path d="M{cx} {cy + 10 * dy}V{cy}H{cx + 10 * dx}" {stroke(mark, 2)}/>')
    if keys:
        ky = (h - (6 * 22 + 5 * 8 + 10)) / 2
        for i in range(6):
            yy = ky + i * 30 + (10 if i >= 3 else 0)
            g.append(f'<rect x="22" y="{yy:.1f}" width="34" height="22" rx="5" fill="{key}"/>')
    g.append(f'<circle cx="{w - 34}" cy="14" r="3" fill="{led}"/>')
    g.append(f'<circle cx="{w - 34}" cy="14" r="7" fill="{led}" fill-opacity="0.25"/>')
    g.append("</g>")
    return defs, "".join(g)


def pen(tx, ty, angle, body="#2B3447", body_hi="#46536C", grip="#1C2330", ring=ACCENT, uid="p",
        length=250, shadow=True):
    """A slim pen whose tip touches (tx, ty); angle turns the body round the tip."""
    L = length
    defs = (f'<linearGradient id="{uid}g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{body_hi}"/><stop offset="0.45" stop-color="{body}"/>'
            f'<stop offset="1" stop-color="{grip}"/></linearGradient>')
    parts = []
    if shadow:
        # The shadow starts at the tip and falls further off along the body.
        parts.append(f'<g transform="translate({tx} {ty}) rotate({angle + 7})" filter="url(#blur6)" '
                     f'fill="#0B1020" fill-opacity="0.24">'
                     f'<path d="M-4 0L-40 -6H{-L + 6}a6 6 0 0 1 0 12H-40z"/></g>')
    parts.append(f'<g transform="translate({tx} {ty}) rotate({angle})">')
    parts.append('<rect x="-7" y="-1.6" width="7" height="3.2" rx="1.6" fill="#C9D1DC"/>')
    parts.append(f'<path d="M-6 -2.6L-42 -8.5V8.5L-6 2.6z" fill="{grip}"/>')
    parts.append('<path d="M-6 -2.6L-42 -8.5V-4z" fill="#FFFFFF" fill-opacity="0.10"/>')
    parts.append(f'<rect x="-118" y="-9" width="78" height="18" rx="3" fill="{grip}"/>')
    parts.append(f'<rect x="{-L}" y="-8.5" width="{L - 116}" height="17" rx="8.5" fill="url(#{uid}g)"/>')
    parts.append(f'<rect x="-124" y="-9" width="6" height="18" rx="1" fill="{ring}"/>')
    parts.append(f'<rect x="-104" y="-11" width="34" height="5" rx="2.5" fill="{body_hi}"/>')
    parts.append(f'<path d="M{-L + 14} -4.5H-132" stroke="#FFFFFF" stroke-opacity="0.16" '
                 f'stroke-width="2" stroke-linecap="round"/>')
    parts.append("</g>")
    return defs, "".join(parts)


def scene(rel, bg, pieces, dark=False):
    defs, body = background(*bg, dark=dark)
    defs = SHADOW + defs
    for d, b in pieces:
        defs += d
        body += b
    put(rel, W, H, body + brand(dark), defs)


def raw(svg_text, defs=""):
    return defs, svg_text


def ripple(x, y, color="#FFFFFF"):
    return raw(f'<circle cx="{x}" cy="{y}" r="9" fill="none" stroke="{color}" stroke-opacity="0.55" stroke-width="1.5"/>'
               f'<circle cx="{x}" cy="{y}" r="17" fill="none" stroke="{color}" stroke-opacity="0.25" stroke-width="1.5"/>')


def illustrations():
    # Default "no device" picture: a dark tablet, its cable, the pen resting on it.
    scene("UI/ad1.jpg", ("#EEF3FF", "#C8D8FA", "#FFFFFF"), [
        tablet(160, 80, 440, 270, -5, uid="a"),
        raw('<path d="M-10 318C40 318 40 394 80 394" fill="none" stroke="#0B1020" '
            'stroke-opacity="0.12" stroke-width="8" stroke-linecap="round" transform="translate(4 8)" '
            'filter="url(#blur6)"/>'
            '<path d="M-10 318C40 318 40 394 80 394" fill="none" stroke="#273142" '
            'stroke-width="6" stroke-linecap="round"/>'
            '<g transform="translate(80 394) rotate(-6)">'
            '<rect x="-4" y="-8" width="30" height="16" rx="4" fill="#273142"/>'
            '<rect x="26" y="-5" width="14" height="10" rx="1.5" fill="#B9C3D1"/>'
            '<rect x="29" y="-2" width="8" height="4" rx="1" fill="#8E9AAB"/></g>'),
        ripple(418, 228),
        pen(418, 228, 140, uid="ap"),
    ])
    # 0: light tablet on mint.
    scene("UI/ADLoop/0.jpg", ("#E9F8F3", "#BCE5D8", "#FFFFFF"), [
        tablet(150, 85, 460, 280, 4, body="#FFFFFF", body2="#EDF1F5", area="#E3E8EF",
              key="#D5DCE5", mark="#AEB8C6", led=GREEN, uid="b"),
        ripple(455, 250, ACCENT),
        pen(455, 250, 136, body="#F7F9FB", body_hi="#FFFFFF", grip="#2B3447", ring=GREEN, uid="bp"),
    ])
    # 1: drawing; brush strokes on the active area, swatches floating beside.
    strokes = ('<g transform="translate(170 95) rotate(-4 220 135)">'
               '<path d="M130 190C170 120 210 210 250 150S320 80 340 120" fill="none" stroke="#FF8A65" '
               'stroke-width="10" stroke-linecap="round"/>'
               '<path d="M120 120C160 90 200 120 230 100S290 70 330 80" fill="none" stroke="#FFD166" '
               'stroke-width="5" stroke-linecap="round"/>'
               '<circle cx="150" cy="70" r="14" fill="#7CC6FE" fill-opacity="0.9"/></g>')
    swatches = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}"/>' for x, y, r, c in (
        (86, 120, 18, "#FF8A65"), (70, 180, 13, "#FFD166"), (96, 236, 15, "#7CC6FE"), (74, 292, 11, ACCENT)))
    scene("UI/ADLoop/1.jpg", ("#FFF3EA", "#FFD3BC", "#FFFFFF"), [
        raw(swatches),
        tablet(170, 95, 440, 270, -4, uid="c"),
        raw(strokes),
        pen(505, 210, 140, uid="cp", ring="#FF8A65"),
    ])
    # 2: pen display on a stand, a landscape being drawn on it.
    disp = ('<g transform="translate(150 60)">'
            '<path d="M170 300L140 350H340L310 300z" fill="#1A2130"/>'
            '<rect x="0" y="0" width="470" height="300" rx="18" fill="#0B1020" fill-opacity="0.3" '
            'filter="url(#soft)" transform="translate(8 18)"/>'
            '<rect x="0" y="0" width="470" height="300" rx="18" fill="#222A3A"/>'
            '<rect x="1" y="1" width="468" height="298" rx="17" fill="none" stroke="#FFFFFF" '
            'stroke-opacity="0.10" stroke-width="2"/>'
            '<clipPath id="scr"><rect x="20" y="20" width="430" height="260" rx="6"/></clipPath>'
            '<g clip-path="url(#scr)">'
            '<rect x="20" y="20" width="430" height="260" fill="url(#sky)"/>'
            '<circle cx="340" cy="95" r="34" fill="#FFE3A3"/>'
            '<path d="M20 230L120 130L190 200L270 110L380 220L450 170V280H20z" fill="#7B6FD6"/>'
            '<path d="M20 280V250L110 200L200 250L300 190L450 260V280z" fill="#5546B8"/>'
            '<path d="M270 110L300 140L285 145L270 130L255 140L245 132z" fill="#FFFFFF" fill-opacity="0.8"/>'
            '<rect x="20" y="20" width="430" height="22" fill="#FFFFFF" fill-opacity="0.85"/>'
            '<circle cx="36" cy="31" r="4" fill="#FF8A65"/><circle cx="50" cy="31" r="4" fill="#FFD166"/>'
            '<circle cx="64" cy="31" r="4" fill="#7CC6FE"/>'
            '</g></g>')
    sky = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#C9D6FF"/><stop offset="1" stop-color="#F4E8FF"/></linearGradient>')
    scene("UI/ADLoop/2.jpg", ("#F1EDFF", "#D3C8FB", "#FFFFFF"), [
        raw(disp, sky),
        ripple(460, 235),
        pen(460, 235, 135, uid="dp", ring="#7B6FD6"),
    ])
    # 3: wireless; waves from the tablet corner, pen lifted above it.
    waves = "".join(
        f'<path d="M{576 + r * math.cos(math.radians(a0)):.1f} {124 + r * math.sin(math.radians(a0)):.1f}'
        f'A{r} {r} 0 0 1 {576 + r * math.cos(math.radians(a1)):.1f} {124 + r * math.sin(math.radians(a1)):.1f}" '
        f'fill="none" stroke="#FFFFFF" stroke-opacity="{op}" stroke-width="5" stroke-linecap="round"/>'
        for r, op, a0, a1 in ((22, 0.95, -85, -5), (40, 0.7, -85, -5), (58, 0.45, -85, -5)))
    scene("UI/ADLoop/3.jpg", ("#E6F7FB", "#B4DFEE", "#FFFFFF"), [
        tablet(150, 110, 460, 270, 0, body="#2A3A4F", body2="#203042", area="#33465E",
               key="#3E536D", led="#35C2E0", uid="e"),
        raw(waves),
        raw('<ellipse cx="366" cy="284" rx="16" ry="7" fill="#35C2E0" fill-opacity="0.35" filter="url(#blur6)"/>'
            '<circle cx="366" cy="284" r="3" fill="#35C2E0"/>'),
        pen(358, 252, 160, body="#F4F6F9", body_hi="#FFFFFF", grip="#2B3447", uid="fp", ring="#35C2E0", shadow=False),
    ])
    # 4: keyboard beside the tablet.
    keys = []
    for row in range(4):
        for col in range(12):
            keys.append(f'<rect x="{16 + col * 27}" y="{16 + row * 27}" width="22" height="22" rx="4" fill="#FFFFFF"/>')
    keys.append('<rect x="70" y="124" width="200" height="22" rx="4" fill="#FFFFFF"/>')
    keyboard = ('<g transform="translate(110 230) rotate(-3 180 80)">'
                '<rect x="6" y="22" width="348" height="150" rx="16" fill="#0B1020" fill-opacity="0.22" '
                'filter="url(#soft)"/>'
                '<rect width="354" height="162" rx="14" fill="#E9EDF3"/>'
                '<rect x="0.5" y="0.5" width="353" height="161" rx="13.5" fill="none" stroke="#FFFFFF"/>'
                + "".join(keys) +
                '<rect x="313" y="16" width="22" height="22" rx="4" fill="#F2B544"/></g>')
    scene("UI/ADLoop/4.jpg", ("#FFF7E3", "#F9DE9F", "#FFFFFF"), [
        tablet(300, 40, 400, 250, 5, keys=False, uid="g", led="#F2B544"),
        raw(keyboard),
        pen(520, 210, 148, uid="gp", ring="#F2B544"),
    ])
    # 5: dusk; light tablet and pen on a deep navy ground.
    scene("UI/ADLoop/5.jpg", ("#2D3F74", "#161D2C", "#4A84F0"), [
        raw('<g fill="#FFFFFF">' + "".join(
            f'<circle cx="{x}" cy="{y}" r="{r}" fill-opacity="{o}"/>' for x, y, r, o in (
                (80, 60, 1.6, 0.7), (140, 120, 1.1, 0.5), (60, 200, 1.3, 0.6), (690, 280, 1.5, 0.6),
                (720, 150, 1.1, 0.5), (250, 40, 1.2, 0.5), (640, 360, 1.0, 0.4), (40, 330, 1.2, 0.4)))
            + '</g>'),
        tablet(140, 80, 480, 290, -6, body="#FFFFFF", body2="#E4E9F1", area="#D8DFEA",
               key="#C9D2DF", mark="#97A3B6", led=HOVER, uid="h"),
        ripple(470, 240, ACCENT),
        pen(470, 240, 138, body="#F4F6F9", body_hi="#FFFFFF", grip="#2B3447", ring=HOVER, uid="hp"),
    ], dark=True)


def ad_config():
    path = os.path.join(OUT, "UI", "ADLoop", "AdCfg.js")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        # "Defualt" is the key the program reads; keep the spelling.
        json.dump({"CN": ["1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"], "Defualt": ["0.jpg"]}, f)
        f.write("\n")


def main():
    caption_buttons()
    small_close()
    bars()
    status()
    lists()
    sliders()
    tools()
    panels()
    scrollbar()
    illustrations()
    ad_config()
    with open(os.path.join(OUT, "manifest"), "w", encoding="utf-8") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
