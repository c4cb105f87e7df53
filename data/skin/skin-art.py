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

# Palette of the dark UI. PRESSED and NODEV appear in no picture; they are
# listed so the pictures stay in step with the rest of the theme.
BG = "#2B2B2B"        # window and panel background
BAR = "#1F1F1F"       # darker bars
BAR2 = "#242424"
RAISED = "#333333"    # raised surfaces
RAISED2 = "#3A3A3A"
BORDER = "#444444"
SECOND = "#5C5C5C"    # secondary outlines, idle glyph discs
TEXT = "#DEDEDE"
TEXT_HI = "#EFEFEF"
TEXT2 = "#B3B3B3"
ACCENT = "#F75D1F"
HOVER = "#FF7A3D"
PRESSED = "#D94E15"
CYAN = "#00BFD8"      # hot text only; used sparingly
NODEV = "#FF5400"     # "no device" text
LIGHT = "#EDEDED"     # pressure curve and pressure test areas
GREEN = "#35B26F"
RED = "#E0463C"
SHADE = "#000000"     # shadows in the illustrations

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
    # Drawn on the dark caption bar; only the close button's hot state is red.
    w, h = 30, 28
    dash = '<rect x="10" y="14" width="10" height="1" fill="{c}" shape-rendering="crispEdges"/>'
    put("Login/btn_min.png", w, h, dash.format(c=TEXT2))
    put("Login/btn_min_hot.png", w, h,
        f'<rect width="{w}" height="{h}" fill="#FFFFFF" fill-opacity="0.10"/>' + dash.format(c=TEXT_HI))
    put("Login/btn_close.png", w, h, cross(15, 14, 4.5, TEXT2, 1.25))
    put("Login/btn_close_hot.png", w, h,
        f'<rect width="{w}" height="{h}" fill="{RED}"/>' + cross(15, 14, 4.5, "#FFFFFF", 1.25))


def small_close():
    s = 24
    put("UI/close_normal.png", s, s, cross(12, 12, 4, TEXT2))
    put("UI/close_highlight.png", s, s,
        f'<circle cx="12" cy="12" r="11" fill="#FFFFFF" fill-opacity="0.10"/>' + cross(12, 12, 4, TEXT_HI))
    # The key value view's close button.
    put("App/Button/close_normal.png", s, s, cross(12, 12, 4, TEXT2))
    put("App/Button/close_highlight.png", s, s,
        f'<circle cx="12" cy="12" r="11" fill="#FFFFFF" fill-opacity="0.10"/>' + cross(12, 12, 4, TEXT_HI))
    put("UI/close2_normal.png", s, s,
        f'<circle cx="12" cy="12" r="9" fill="{BORDER}"/>' + cross(12, 12, 3.5, TEXT, 1.4))
    put("UI/close2_hot.png", s, s,
        f'<circle cx="12" cy="12" r="9" fill="{RED}"/>' + cross(12, 12, 3.5, "#FFFFFF", 1.4))


# ---------------------------------------------------------------- bars
def bars():
    # Flat fills: gradients this faint quantise into bands in 8-bit PNGs.
    put("UI/bk_leftbar.png", 200, 16,
        f'<rect width="200" height="16" fill="{BAR}"/>'
        '<rect x="199" width="1" height="16" fill="#171717"/>')
    put("UI/bk_topbar.png", 1000, 56,
        f'<rect width="1000" height="56" fill="{BAR2}"/>'
        '<rect y="55" width="1000" height="1" fill="#1A1A1A"/>')
    # Variant of the top bar: the accent shows only as a thin line that
    # fades in towards the right end of the bottom edge.
    put("UI/bk_topbar2.png", 1000, 56,
        f'<rect width="1000" height="56" fill="{BAR2}"/>'
        '<rect y="55" width="1000" height="1" fill="#1A1A1A"/>'
        '<rect y="55" width="1000" height="1" fill="url(#g)"/>',
        '<linearGradient id="g" x1="0" x2="1" y1="0" y2="0">'
        f'<stop offset="0.35" stop-color="{ACCENT}" stop-opacity="0"/>'
        f'<stop offset="1" stop-color="{ACCENT}" stop-opacity="0.85"/></linearGradient>')
    put("UI/bk_bottombar.png", 1000, 40,
        f'<rect width="1000" height="40" fill="{BAR}"/>'
        '<rect width="1000" height="1" fill="#1A1A1A"/>')


# ---------------------------------------------------------------- status glyphs
def status():
    put("UI/battery_100.png", 27, 12,
        f'<rect x="0.5" y="0.5" width="23" height="11" rx="2.5" fill="{BAR}" stroke="{TEXT2}"/>'
        f'<path d="M24.5 3.5h0.5a1.5 1.5 0 0 1 1.5 1.5v2a1.5 1.5 0 0 1 -1.5 1.5h-0.5z" fill="{TEXT2}"/>'
        f'<rect x="2" y="2" width="20" height="8" rx="1.5" fill="{GREEN}"/>')
    # A plain geometric letter B on an accent disc: a generic wireless badge.
    put("UI/Bluetooth.png", 16, 16,
        f'<circle cx="8" cy="8" r="7.5" fill="{ACCENT}"/>'
        f'<path d="M5.5 3.75h3a2 2 0 0 1 0 4h-3zM5.5 7.75h3.5a2.25 2.25 0 0 1 0 4.5h-3.5z" '
        f'{stroke("#FFFFFF", 1.5)}/>')


# ---------------------------------------------------------------- lists, dots
def lists():
    # Selected list row: a faint orange wash over whatever dark surface.
    put("UI/combItemBk.png", 60, 40,
        f'<rect x="0.5" y="0.5" width="59" height="39" rx="6" fill="{ACCENT}" fill-opacity="0.16" '
        f'stroke="{ACCENT}" stroke-opacity="0.40"/>'
        f'<rect x="4" y="10" width="3" height="20" rx="1.5" fill="{ACCENT}"/>')
    put("UI/dot_normal.png", 10, 10, f'<circle cx="5" cy="5" r="4" fill="{SECOND}"/>')
    put("UI/dot_hot.png", 10, 10, f'<circle cx="5" cy="5" r="4" fill="{ACCENT}"/>')


# ---------------------------------------------------------------- sliders
def sliders():
    put("UI/slider_bk.png", 23, 200,
        f'<rect x="0.5" y="0.5" width="22" height="199" rx="4" fill="{BAR}" stroke="{BORDER}"/>')
    put("UI/slider_fore.png", 23, 200,
        '<path d="M1 200V4.5a3.5 3.5 0 0 1 3.5 -3.5h14a3.5 3.5 0 0 1 3.5 3.5V200z" fill="url(#g)"/>',
        '<linearGradient id="g" x1="0" x2="0" y1="0" y2="1">'
        f'<stop offset="0" stop-color="{HOVER}"/><stop offset="1" stop-color="{ACCENT}"/></linearGradient>')
    put("UI/sliderH_bk.png", 100, 4, f'<rect width="100" height="4" rx="2" fill="{BORDER}"/>')
    put("UI/sliderH_fore.png", 100, 4, f'<rect width="100" height="4" rx="2" fill="{ACCENT}"/>')
    put("UI/slider_Thumb.png", 12, 12,
        f'<circle cx="6" cy="6" r="5" fill="{TEXT_HI}" stroke="{ACCENT}" stroke-width="2"/>')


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
    # The pressure curve and pressure test areas stay light inside a dark frame.
    put("UI/rect.png", 220, 220,
        f'<rect x="0.5" y="0.5" width="219" height="219" rx="4" fill="{LIGHT}" stroke="{BORDER}"/>'
        '<rect x="1.5" y="1.5" width="217" height="217" rx="3" fill="none" stroke="#000000" stroke-opacity="0.10"/>')
    put("UI/check_normal.png", 16, 16,
        f'<rect x="1.5" y="1.5" width="13" height="13" rx="3" fill="{BAR}" stroke="{SECOND}"/>')
    put("UI/check_selected.png", 16, 16,
        f'<rect x="1.5" y="1.5" width="13" height="13" rx="3" fill="{BAR}" stroke="{ACCENT}"/>'
        f'<path d="M4.75 8.25l2.25 2.25 4.25 -4.75" {stroke(ACCENT, 1.75)}/>')
    put("UI/bar_Enable.png", 120, 40,
        f'<rect x="0.5" y="0.5" width="119" height="39" rx="16" fill="{RAISED}" stroke="{BORDER}"/>')
    put("UI/bar_KeySetting.png", 120, 40,
        f'<rect x="0.5" y="0.5" width="119" height="39" rx="16" fill="{RAISED}"/>'
        f'<rect x="0.5" y="0.5" width="119" height="39" rx="16" fill="{ACCENT}" fill-opacity="0.07" '
        f'stroke="{ACCENT}" stroke-opacity="0.45"/>')
    # Primary: orange fill. Secondary: grey outline on the dark page.
    # Tertiary: a raised grey fill.
    btn = '<rect x="0" y="0" width="100" height="32" rx="5" fill="{f}"/>'
    put("UI/bk_btn.png", 100, 32, btn.format(f=ACCENT))
    put("UI/bk_btn_hot.png", 100, 32, btn.format(f=HOVER))
    out = ('<rect x="0.5" y="0.5" width="99" height="31" rx="4.5" fill="{f}" fill-opacity="{o}" '
           'stroke="{s}"/>')
    put("UI/bt1_normal.png", 100, 32, out.format(f="#FFFFFF", o=0, s=SECOND))
    put("UI/bt1_hot.png", 100, 32, out.format(f="#FFFFFF", o=0.06, s=HOVER))
    put("UI/bt2_normal.png", 100, 32, out.format(f=RAISED2, o=1, s=RAISED2))
    put("UI/bt2_hot.png", 100, 32, out.format(f="#474747", o=1, s="#474747"))
    put("UI/EKeyV.png", 300, 60,
        f'<rect width="300" height="60" rx="8" fill="{BAR}" fill-opacity="0.88"/>'
        '<rect x="0.5" y="0.5" width="299" height="59" rx="7.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.10"/>')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="0.9" fill="#404040"/>'
                   for x in range(20, 400, 20) for y in range(20, 300, 20))
    put("UI/bk_EKeySetting.png", 400, 300,
        f'<rect x="0.5" y="0.5" width="399" height="299" rx="6" fill="{RAISED}" stroke="{BORDER}"/>' + dots)


def scrollbar():
    # Thumb in its normal, hover and pressed states, stacked.
    thumbs = "".join(
        f'<rect x="4" y="{46 * i + 2}" width="7" height="42" rx="3.5" fill="{c}"/>'
        for i, c in enumerate(["#4F4F4F", "#666666", "#7D7D7D"]))
    put("App/ScrollBar/scrollnor.png", 15, 138, thumbs)
    put("App/ScrollBar/scroll_bk.png", 15, 20,
        f'<rect x="0" y="0" width="15" height="10" fill="{BG}"/>'
        '<rect x="0" y="10" width="15" height="10" fill="#262626"/>')


# ---------------------------------------------------------------- illustrations
# Dark, moody scenes meant to sit on the #2B2B2B page: graphite hardware, a
# warm orange glow, and strokes drawn with the pen as glowing orange lines.
W, H = 760, 420
FILTERS = ('<filter id="soft" x="-30%" y="-30%" width="160%" height="160%">'
           '<feGaussianBlur stdDeviation="14"/></filter>'
           '<filter id="blur6" x="-50%" y="-50%" width="200%" height="200%">'
           '<feGaussianBlur stdDeviation="6"/></filter>'
           '<filter id="glow" x="-20%" y="-20%" width="140%" height="140%">'
           '<feGaussianBlur stdDeviation="5"/></filter>')
EMBER = "#FFB48C"   # the hot core of a glowing stroke
AMBER = "#FFB347"


def background(c0, c1, glow=(520, 190, 330, 0.22)):
    """Diagonal dark gradient, a warm orange glow and a soft vignette."""
    gx, gy, gr, gop = glow
    defs = ('<linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{c0}"/><stop offset="1" stop-color="{c1}"/></linearGradient>'
            '<radialGradient id="warm" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{ACCENT}" stop-opacity="{gop}"/>'
            f'<stop offset="0.55" stop-color="{ACCENT}" stop-opacity="{gop * 0.3:.3f}"/>'
            f'<stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="vig" cx="0.5" cy="0.5" r="0.75">'
            f'<stop offset="0.55" stop-color="{SHADE}" stop-opacity="0"/>'
            f'<stop offset="1" stop-color="{SHADE}" stop-opacity="0.45"/></radialGradient>')
    body = (f'<rect width="{W}" height="{H}" fill="url(#bg)"/>'
            f'<circle cx="{gx}" cy="{gy}" r="{gr}" fill="url(#warm)"/>')
    return defs, body


def vignette():
    return f'<rect width="{W}" height="{H}" fill="url(#vig)"/>'


def brand():
    """The small maker mark and name in the bottom right corner."""
    return (f'<rect x="{W - 100}" y="{H - 37}" width="12" height="12" rx="3" fill="{ACCENT}"/>'
            f'<path d="M{W - 97} {H - 28}l6 -6" stroke="#1A1A1A" stroke-width="1.6" stroke-linecap="round"/>'
            f'<text x="{W - 24}" y="{H - 26}" text-anchor="end" font-family="DejaVu Sans" '
            f'font-weight="bold" font-size="14" letter-spacing="1.5" fill="#FFFFFF" '
            f'fill-opacity="0.72">Veltra</text>')


def glow_line(d, width=4.0, color=ACCENT, core=EMBER, extra=""):
    """A stroke drawn with the pen: a blurred halo, the line and a hot core."""
    return (f'<path d="{d}" {stroke(color, width * 3.2, extra)} stroke-opacity="0.55" filter="url(#glow)"/>'
            f'<path d="{d}" {stroke(color, width, extra)}/>'
            f'<path d="{d}" {stroke(core, max(width * 0.38, 1.0), extra)} stroke-opacity="0.9"/>')


def spark(x, y, r=5):
    """The point where the pen tip meets a glowing line."""
    return (f'<circle cx="{x}" cy="{y}" r="{r * 3}" fill="{ACCENT}" fill-opacity="0.35" filter="url(#blur6)"/>'
            f'<circle cx="{x}" cy="{y}" r="{r * 0.6}" fill="#FFE2D1"/>')


def tablet(x, y, w, h, rot, body="#303134", body2="#232427", area="#1B1C1E",
           key="#3A3C40", mark="#5C5F66", led=ACCENT, keys=True, uid="t", inner=""):
    """A graphite pen tablet seen from above; origin at its top-left corner.

    `inner` is drawn in the tablet's own frame, on top of its active area.
    A `led` of None shows the status light switched off.
    """
    kx = 78 if keys else 26
    defs = (f'<linearGradient id="{uid}b" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{body}"/><stop offset="1" stop-color="{body2}"/></linearGradient>'
            f'<linearGradient id="{uid}r" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.22"/>'
            f'<stop offset="0.5" stop-color="#FFFFFF" stop-opacity="0.05"/>'
            f'<stop offset="1" stop-color="{ACCENT}" stop-opacity="0.18"/></linearGradient>')
    g = [f'<g transform="translate({x} {y}) rotate({rot} {w / 2} {h / 2})">',
         f'<rect x="6" y="22" width="{w - 12}" height="{h - 6}" rx="24" fill="{SHADE}" '
         f'fill-opacity="0.55" filter="url(#soft)"/>',
         f'<rect width="{w}" height="{h}" rx="20" fill="url(#{uid}b)"/>',
         f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="19" fill="none" '
         f'stroke="url(#{uid}r)" stroke-width="2"/>',
         f'<rect x="{kx}" y="26" width="{w - kx - 26}" height="{h - 52}" rx="8" fill="{area}"/>',
         f'<rect x="{kx + 0.5}" y="26.5" width="{w - kx - 27}" height="{h - 53}" rx="7.5" fill="none" '
         f'stroke="{SHADE}" stroke-opacity="0.35"/>']
    ax, ay, aw, ah = kx + 12, 38, w - kx - 50, h - 76
    for cx, cy, dx, dy in ((ax, ay, 1, 1), (ax + aw, ay, -1, 1), (ax, ay + ah, 1, -1), (ax + aw, ay + ah, -1, -1)):
        g.append(f'<path d="M{cx} {cy + 10 * dy}V{cy}H{cx + 10 * dx}" {stroke(mark, 2)}/>')
    if keys:
        ky = (h - (6 * 22 + 5 * 8 + 10)) / 2
        for i in range(6):
            yy = ky + i * 30 + (10 if i >= 3 else 0)
            g.append(f'<rect x="22" y="{yy:.1f}" width="34" height="22" rx="5" fill="{key}"/>')
            g.append(f'<rect x="22.5" y="{yy + 0.5:.1f}" width="33" height="21" rx="4.5" fill="none" '
                     f'stroke="#FFFFFF" stroke-opacity="0.06"/>')
    if led:
        g.append(f'<circle cx="{w - 34}" cy="14" r="7" fill="{led}" fill-opacity="0.3"/>')
        g.append(f'<circle cx="{w - 34}" cy="14" r="3" fill="{led}"/>')
    else:
        g.append(f'<circle cx="{w - 34}" cy="14" r="3" fill="#18191B"/>')
        g.append(f'<circle cx="{w - 34}" cy="14" r="3" fill="none" stroke="#FFFFFF" stroke-opacity="0.10"/>')
    g.append(inner)
    g.append("</g>")
    return defs, "".join(g)


def tablet_point(x, y, w, h, rot, px, py):
    """Where the point (px, py) of tablet(x, y, w, h, rot) lands in the picture."""
    a = math.radians(rot)
    dx, dy = px - w / 2, py - h / 2
    return (round(x + w / 2 + dx * math.cos(a) - dy * math.sin(a), 1),
            round(y + h / 2 + dx * math.sin(a) + dy * math.cos(a), 1))


def pen(tx, ty, angle, body="#3A3C40", body_hi="#62656C", grip="#2A2B2F", ring=ACCENT, uid="p",
        length=250, shadow=True):
    """A slim graphite pen whose tip touches (tx, ty); angle turns it round the tip."""
    L = length
    defs = (f'<linearGradient id="{uid}g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{body_hi}"/><stop offset="0.45" stop-color="{body}"/>'
            f'<stop offset="1" stop-color="{grip}"/></linearGradient>')
    parts = []
    if shadow:
        # The shadow starts at the tip and falls further off along the body.
        parts.append(f'<g transform="translate({tx} {ty}) rotate({angle + 7})" filter="url(#blur6)" '
                     f'fill="{SHADE}" fill-opacity="0.5">'
                     f'<path d="M-4 0L-40 -6H{-L + 6}a6 6 0 0 1 0 12H-40z"/></g>')
    parts.append(f'<g transform="translate({tx} {ty}) rotate({angle})">')
    parts.append('<rect x="-7" y="-1.6" width="7" height="3.2" rx="1.6" fill="#D6D6D6"/>')
    # Grip and cone carry a faint outline so they read on the dark active area.
    edge = 'stroke="#FFFFFF" stroke-opacity="0.16" stroke-width="1"'
    parts.append(f'<path d="M-6 -2.6L-42 -8.5V8.5L-6 2.6z" fill="{grip}" {edge} stroke-linejoin="round"/>')
    parts.append('<path d="M-6 -2.6L-42 -8.5V-4z" fill="#FFFFFF" fill-opacity="0.14"/>')
    parts.append(f'<rect x="-118" y="-9" width="78" height="18" rx="3" fill="{grip}" {edge}/>')
    parts.append('<path d="M-116 -8H-42" stroke="#FFFFFF" stroke-opacity="0.10" stroke-width="1.5"/>')
    parts.append(f'<rect x="{-L}" y="-8.5" width="{L - 116}" height="17" rx="8.5" fill="url(#{uid}g)"/>')
    parts.append(f'<rect x="-124" y="-9" width="6" height="18" rx="1" fill="{ring}"/>')
    parts.append(f'<rect x="-104" y="-11" width="34" height="5" rx="2.5" fill="{body_hi}"/>')
    parts.append(f'<path d="M{-L + 14} -4.5H-132" stroke="#FFFFFF" stroke-opacity="0.22" '
                 f'stroke-width="2" stroke-linecap="round"/>')
    # Warm rim light on the lower edge, from the orange glow of the scene.
    parts.append(f'<path d="M{-L + 10} 7.2H-132" stroke="{ACCENT}" stroke-opacity="0.35" '
                 f'stroke-width="1.4" stroke-linecap="round"/>')
    parts.append("</g>")
    return defs, "".join(parts)


def scene(rel, bg, pieces, glow=(520, 190, 330, 0.22)):
    defs, body = background(*bg, glow=glow)
    defs = FILTERS + defs
    for d, b in pieces:
        defs += d
        body += b
    put(rel, W, H, body + vignette() + brand(), defs)


def raw(svg_text, defs=""):
    return defs, svg_text


def ripple(x, y, color=ACCENT, op=1.0):
    return raw(f'<circle cx="{x}" cy="{y}" r="9" fill="none" stroke="{color}" '
               f'stroke-opacity="{0.6 * op:.2f}" stroke-width="1.5"/>'
               f'<circle cx="{x}" cy="{y}" r="17" fill="none" stroke="{color}" '
               f'stroke-opacity="{0.28 * op:.2f}" stroke-width="1.5"/>')


def illustrations():
    # Default "no device" picture: the tablet with its light off, the cable
    # lying unplugged in front of it, the pen resting on the tablet.
    cable = 'M-10 330C50 330 40 396 92 392'
    scene("UI/ad1.jpg", ("#1B1B1B", "#2F2F2F"), [
        tablet(160, 80, 440, 270, -5, led=None, uid="a"),
        raw(f'<path d="{cable}" fill="none" stroke="{SHADE}" stroke-opacity="0.5" stroke-width="9" '
            'stroke-linecap="round" transform="translate(4 8)" filter="url(#blur6)"/>'
            f'<path d="{cable}" fill="none" stroke="#2E2F32" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="{cable}" fill="none" stroke="#FFFFFF" stroke-opacity="0.12" stroke-width="1.5" '
            'stroke-linecap="round" transform="translate(0 -1.8)"/>'
            '<g transform="translate(92 392) rotate(-8)">'
            '<rect x="-4" y="-8" width="30" height="16" rx="4" fill="#2E2F32"/>'
            '<rect x="-3" y="-7" width="28" height="4" rx="2" fill="#FFFFFF" fill-opacity="0.10"/>'
            f'<rect x="20" y="-8" width="3" height="16" fill="{ACCENT}"/>'
            '<rect x="26" y="-5" width="14" height="10" rx="1.5" fill="#9A9DA3"/>'
            '<rect x="29" y="-2" width="8" height="4" rx="1" fill="#5C5F66"/></g>'
            # A faint dotted hint from the loose plug towards the tablet.
            f'<path d="M142 382C170 372 178 352 186 330" fill="none" stroke="{ACCENT}" '
            'stroke-opacity="0.55" stroke-width="2" stroke-linecap="round" stroke-dasharray="0.1 8"/>'),
        ripple(418, 228, TEXT2, 0.6),
        pen(418, 228, 140, uid="ap"),
    ], glow=(470, 200, 340, 0.16))

    # 0: the tablet with one loose glowing stroke running into the pen tip.
    tip = tablet_point(150, 85, 460, 280, 4, 320, 150)
    scene("UI/ADLoop/0.jpg", ("#1A1A1A", "#303030"), [
        tablet(150, 85, 460, 280, 4, uid="b", inner=glow_line(
            "M110 190C140 120 190 110 210 150S240 215 275 190S305 128 320 150", 4.5)),
        raw(spark(*tip)),
        pen(*tip, 136, uid="bp"),
    ])

    # 1: drawing; brush strokes on the active area, swatches floating beside.
    swatches = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}"/>'
        f'<circle cx="{x}" cy="{y}" r="{r - 0.5}" fill="none" stroke="#FFFFFF" stroke-opacity="0.14"/>'
        for x, y, r, c in ((86, 120, 18, ACCENT), (70, 180, 13, AMBER), (96, 236, 15, "#8A8D93"),
                           (74, 292, 11, CYAN)))
    strokes = (glow_line("M130 190C170 120 210 210 250 150S310 92 334 118", 8)
               + glow_line("M120 120C160 92 200 120 230 100S288 72 326 80", 3, color=AMBER, core="#FFE2B8")
               + f'<circle cx="150" cy="70" r="12" fill="{CYAN}" fill-opacity="0.85"/>')
    scene("UI/ADLoop/1.jpg", ("#1C1C1C", "#2E2E2E"), [
        raw(swatches),
        tablet(170, 95, 440, 270, -4, uid="c", inner=strokes),
        raw(spark(*tablet_point(170, 95, 440, 270, -4, 334, 118))),
        pen(*tablet_point(170, 95, 440, 270, -4, 334, 118), 140, uid="cp"),
    ])

    # 2: pen display on a stand, an evening landscape being drawn on it.
    disp = ('<g transform="translate(150 60)">'
            '<path d="M170 300L140 350H340L310 300z" fill="#1D1E20"/>'
            '<path d="M140 350H340" stroke="#FFFFFF" stroke-opacity="0.08" stroke-width="2"/>'
            f'<rect x="0" y="0" width="470" height="300" rx="18" fill="{SHADE}" fill-opacity="0.55" '
            'filter="url(#soft)" transform="translate(8 18)"/>'
            '<rect x="0" y="0" width="470" height="300" rx="18" fill="#2A2B2E"/>'
            '<rect x="1" y="1" width="468" height="298" rx="17" fill="none" stroke="url(#dr)" stroke-width="2"/>'
            '<clipPath id="scr"><rect x="20" y="20" width="430" height="260" rx="6"/></clipPath>'
            '<g clip-path="url(#scr)">'
            '<rect x="20" y="20" width="430" height="260" fill="url(#sky)"/>'
            '<circle cx="398" cy="192" r="90" fill="url(#sun)"/>'
            '<circle cx="398" cy="192" r="21" fill="#FFB27A"/>'
            '<path d="M20 232L120 142L190 206L270 122L380 226L450 180V280H20z" fill="#231A1C"/>'
            '<path d="M270 122L380 226" stroke="#FFFFFF" stroke-opacity="0.06" stroke-width="1.5"/>'
            '<path d="M20 280V252L110 206L200 252L300 196L450 262V280z" fill="#141416"/>'
            '<rect x="20" y="20" width="430" height="22" fill="#1F1F1F" fill-opacity="0.92"/>'
            f'<circle cx="36" cy="31" r="4" fill="{ACCENT}"/><circle cx="50" cy="31" r="4" fill="{AMBER}"/>'
            f'<circle cx="64" cy="31" r="4" fill="{SECOND}"/>'
            + glow_line("M120 142L190 206L270 122L310 160", 3) +
            '</g></g>')
    disp_defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
                 '<stop offset="0" stop-color="#1E1D22"/><stop offset="0.6" stop-color="#4A2418"/>'
                 '<stop offset="1" stop-color="#9A3F1A"/></linearGradient>'
                 '<radialGradient id="sun" cx="0.5" cy="0.5" r="0.5">'
                 f'<stop offset="0" stop-color="{HOVER}" stop-opacity="0.7"/>'
                 f'<stop offset="1" stop-color="{HOVER}" stop-opacity="0"/></radialGradient>'
                 '<linearGradient id="dr" x1="0" y1="0" x2="0" y2="1">'
                 '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.2"/>'
                 '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0.04"/></linearGradient>')
    scene("UI/ADLoop/2.jpg", ("#1B1B1B", "#2D2D2D"), [
        raw(disp, disp_defs),
        raw(spark(460, 220)),
        pen(460, 220, 135, uid="dp"),
    ], glow=(390, 200, 360, 0.2))

    # 3: wireless; waves from the tablet corner, the pen hovering above it.
    waves = "".join(
        f'<path d="M{576 + r * math.cos(math.radians(a0)):.1f} {124 + r * math.sin(math.radians(a0)):.1f}'
        f'A{r} {r} 0 0 1 {576 + r * math.cos(math.radians(a1)):.1f} {124 + r * math.sin(math.radians(a1)):.1f}" '
        f'fill="none" stroke="{ACCENT}" stroke-opacity="{op}" stroke-width="5" stroke-linecap="round"/>'
        for r, op, a0, a1 in ((22, 0.95, -85, -5), (40, 0.65, -85, -5), (58, 0.35, -85, -5)))
    scene("UI/ADLoop/3.jpg", ("#191919", "#2E2E2E"), [
        tablet(150, 110, 460, 270, 0, uid="e"),
        raw(f'<g filter="url(#glow)">{waves}</g>{waves}'),
        raw(f'<ellipse cx="366" cy="284" rx="18" ry="8" fill="{ACCENT}" fill-opacity="0.45" filter="url(#blur6)"/>'
            f'<circle cx="366" cy="284" r="3" fill="{EMBER}"/>'
            f'<circle cx="366" cy="284" r="10" fill="none" stroke="{ACCENT}" stroke-opacity="0.5" stroke-width="1.2"/>'),
        pen(358, 252, 160, uid="fp", shadow=False),
    ], glow=(560, 150, 300, 0.22))

    # 4: keyboard beside the tablet.
    keys = []
    for row in range(4):
        for col in range(12):
            keys.append(f'<rect x="{16 + col * 27}" y="{16 + row * 27}" width="22" height="22" rx="4" fill="#3A3C40"/>')
    keys.append('<rect x="70" y="124" width="200" height="22" rx="4" fill="#3A3C40"/>')
    keyboard = ('<g transform="translate(110 230) rotate(-3 180 80)">'
                f'<rect x="6" y="22" width="348" height="150" rx="16" fill="{SHADE}" fill-opacity="0.5" '
                'filter="url(#soft)"/>'
                '<rect width="354" height="162" rx="14" fill="#26272A"/>'
                '<rect x="1" y="1" width="352" height="160" rx="13" fill="none" stroke="url(#kr)" stroke-width="2"/>'
                + "".join(keys) +
                f'<rect x="313" y="16" width="22" height="22" rx="4" fill="{ACCENT}"/></g>')
    kdefs = ('<linearGradient id="kr" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.2"/>'
             '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0.03"/></linearGradient>')
    scene("UI/ADLoop/4.jpg", ("#1A1A1A", "#2F2F2F"), [
        tablet(300, 40, 400, 250, 5, keys=False, uid="g", inner=glow_line(
            "M70 150C100 90 150 80 180 120S220 170 246 150", 4)),
        raw(keyboard, kdefs),
        raw(spark(*tablet_point(300, 40, 400, 250, 5, 246, 150))),
        pen(*tablet_point(300, 40, 400, 250, 5, 246, 150), 148, uid="gp"),
    ], glow=(500, 150, 320, 0.22))

    # 5: night; a long glowing stroke swings in from the sky onto the tablet.
    stars = '<g fill="#FFFFFF">' + "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill-opacity="{o}"/>' for x, y, r, o in (
            (80, 60, 1.6, 0.7), (140, 120, 1.1, 0.5), (60, 200, 1.3, 0.5), (690, 280, 1.5, 0.5),
            (720, 150, 1.1, 0.5), (250, 40, 1.2, 0.5), (640, 360, 1.0, 0.35), (40, 330, 1.2, 0.35),
            (360, 28, 0.9, 0.45), (600, 70, 1.0, 0.4))) + '</g>'
    scene("UI/ADLoop/5.jpg", ("#141414", "#262626"), [
        raw(stars),
        raw(f'<ellipse cx="380" cy="470" rx="520" ry="130" fill="{ACCENT}" fill-opacity="0.18" filter="url(#soft)"/>'),
        tablet(140, 80, 480, 290, -6, uid="h"),
        raw(glow_line("M40 150C140 40 300 40 360 120S420 250 470 240", 3.5)),
        raw(spark(470, 240)),
        pen(470, 240, 138, uid="hp"),
    ], glow=(470, 240, 260, 0.18))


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
