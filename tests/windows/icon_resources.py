#!/usr/bin/env python3
"""The icon a Windows program carries, read from its resource directory as
Windows reads it: the icon group (RT_GROUP_ICON 1) lists every size, each an
RT_ICON resource holding exactly that entry of the .ico it was made from; the
256-pixel one a PNG, the smaller ones 32-bit bitmaps.

    icon_resources.py program.exe icon.ico
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON = 3, 14
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Fail(Exception):
    pass


def resources(exe):
    """{(type, id): bytes} of every resource with a numeric type and id."""
    if exe[:2] != b"MZ":
        raise Fail("not a Windows program")
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        raise Fail("no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", exe, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", exe, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    rsrc_rva, rsrc_size = struct.unpack_from("<II", exe, directories + 2 * 8)
    if rsrc_size == 0:
        raise Fail("no resource directory")
    table = []
    for i in range(sections):
        _, vsize, va, raw_size, raw = struct.unpack_from("<8sIIII", exe, optional + optional_size + 40 * i)
        table.append((va, max(vsize, raw_size), raw))

    def offset(rva):
        for va, size, raw in table:
            if va <= rva < va + size:
                return raw + rva - va
        raise Fail("resource address %#x lies in no section" % rva)

    base = offset(rsrc_rva)

    def entries(at):
        named, ids = struct.unpack_from("<12xHH", exe, base + at)
        for k in range(named + ids):
            name, target = struct.unpack_from("<II", exe, base + at + 16 + 8 * k)
            yield name, target

    found = {}
    for kind, types in entries(0):
        if kind & 0x80000000 or not types & 0x80000000:
            continue
        for ident, languages in entries(types & 0x7FFFFFFF):
            if ident & 0x80000000 or not languages & 0x80000000:
                continue
            for _, data in entries(languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", exe, base + (data & 0x7FFFFFFF))
                found[(kind, ident)] = exe[offset(rva):offset(rva) + size]
    return found


def ico_entries(ico):
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    if reserved != 0 or kind != 1:
        raise Fail("the .ico is no icon file")
    out = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, at = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        out.append(((w or 256), (h or 256), bits, ico[at:at + size]))
    return out


def check(exe_path, ico_path):
    with open(exe_path, "rb") as f:
        found = resources(f.read())
    with open(ico_path, "rb") as f:
        wanted = ico_entries(f.read())
    group = found.get((RT_GROUP_ICON, 1))
    if group is None:
        raise Fail("no icon group 1 among the resources")
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if kind != 1 or count != len(wanted):
        raise Fail("the icon group lists %d pictures, the .ico %d" % (count, len(wanted)))
    sizes = []
    for i, (w, h, bits, image) in enumerate(wanted):
        gw, gh, _, _, _, gbits, gsize, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        if ((gw or 256), (gh or 256), gbits, gsize) != (w, h, bits, len(image)):
            raise Fail("group entry %d does not describe the .ico's %dx%d" % (i, w, h))
        carried = found.get((RT_ICON, ident))
        if carried is None:
            raise Fail("no icon picture %d for the %dx%d entry" % (ident, w, h))
        if carried != image:
            raise Fail("the %dx%d picture is not the .ico's" % (w, h))
        if w == 256:
            if not carried.startswith(PNG_SIGNATURE) or carried[12:16] != b"IHDR":
                raise Fail("the 256-pixel picture is not a PNG")
            if struct.unpack_from(">II", carried, 16) != (256, 256):
                raise Fail("the PNG is not 256 by 256")
        else:
            size, bw, bh, _, bbits = struct.unpack_from("<IiiHH", carried, 0)
            if (size, bw, bh, bbits) != (40, w, 2 * h, 32):
                raise Fail("the %dx%d picture is not a 32-bit bitmap of that size" % (w, h))
        sizes.append("%d%s" % (w, " (PNG)" if w == 256 else ""))
    return "icon sizes " + " ".join(sizes)


if __name__ == "__main__":
    try:
        print("ok: " + check(sys.argv[1], sys.argv[2]))
    except (Fail, struct.error, KeyError) as e:
        print("FAIL: %s" % (e or "the resources cannot be read"))
        sys.exit(1)
