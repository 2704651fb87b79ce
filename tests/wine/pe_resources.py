"""What a Windows program file carries for Explorer, the Start menu and Task Manager, read with
icoutils' wrestool and MinGW's objdump: its icon group, its version information and its
manifest, and the kind of program the file header says it is."""

import os
import re
import struct
import subprocess
import xml.etree.ElementTree as ET

OBJDUMP = os.environ.get("VIRELTA_OBJDUMP", "x86_64-w64-mingw32-objdump")
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
BITMAPINFOHEADER_SIZE = 40
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
JAPANESE, ENGLISH = 0x0411, 0x0409


def resources(path):
    """[(type, name, language)] of every resource in the file, in file order."""
    out = subprocess.run(["wrestool", "-l", path], capture_output=True, check=True, timeout=30).stdout.decode()
    found = []
    for line in out.splitlines():
        m = re.match(r"--type=(\d+) --name=(\S+) --language=(\d+)", line)
        if m:
            found.append((int(m.group(1)), m.group(2), int(m.group(3))))
    return found


def raw(path, kind, name, language):
    return subprocess.run(["wrestool", "-x", "--raw", "--type=%d" % kind, "--name=%s" % name,
                           "--language=%d" % language, path],
                          capture_output=True, check=True, timeout=30).stdout


def first_icon_group(path):
    """[(width, height, bits per pixel, the picture's bytes)] of the file's first icon group,
    the one Windows shows for the program."""
    entries = [r for r in resources(path) if r[0] == RT_GROUP_ICON]
    if not entries:
        return []
    _, name, language = entries[0]
    data = raw(path, RT_GROUP_ICON, name, language)
    _reserved, _kind, count = struct.unpack_from("<HHH", data, 0)
    icons = {n: lang for kind, n, lang in resources(path) if kind == RT_ICON}
    group = []
    for i in range(count):
        width, height, _colours, _r, _planes, bits, _size, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        picture = raw(path, RT_ICON, str(icon_id), icons[str(icon_id)])
        group.append((width or 256, height or 256, bits, picture))
    return group


def _version_block(data, offset):
    """(key, value, children, end) of one node of the VS_VERSIONINFO tree."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    if is_text:
        value = data[pos:pos + 2 * value_length].decode("utf-16-le").rstrip("\0")
        pos += 2 * value_length
    else:
        value = data[pos:pos + value_length]
        pos += value_length
    children = []
    pos = (pos + 3) & ~3
    while pos < end:
        child = _version_block(data, pos)
        children.append(child[:3])
        pos = (child[3] + 3) & ~3
    return key, value, children, end


def version_info(path):
    """(file version as four numbers, {language id: {name: text}}) from every version
    resource in the file (one program may carry one per language)."""
    fixed = None
    tables = {}
    for kind, name, language in resources(path):
        if kind != RT_VERSION:
            continue
        key, value, children, _ = _version_block(raw(path, kind, name, language), 0)
        assert key == "VS_VERSION_INFO", key
        signature, _struct, ms, ls = struct.unpack_from("<IIII", value, 0)
        assert signature == FIXED_FILE_INFO_SIGNATURE, hex(signature)
        fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        for child_key, _, string_tables in children:
            if child_key != "StringFileInfo":
                continue
            for table_key, _, strings in string_tables:
                tables[int(table_key[:4], 16)] = {k: v for k, v, _ in strings}
    return fixed, tables


def manifest(path):
    """The application manifest as an XML tree, or None."""
    entries = [r for r in resources(path) if r[0] == RT_MANIFEST]
    if not entries:
        return None
    return ET.fromstring(raw(path, *entries[0]))


def manifest_elements(tree, local_name):
    return [e for e in tree.iter() if e.tag.rsplit("}", 1)[-1] == local_name]


def pe_header(path):
    """The lines of objdump's file-header dump that say what kind of program it is."""
    out = subprocess.run([OBJDUMP, "-p", path], capture_output=True, check=True, timeout=30).stdout.decode()
    magic = re.search(r"^Magic\s+(\S+)", out, re.M)
    subsystem = re.search(r"^Subsystem\s+\S+\s+\((.*)\)", out, re.M)
    return (magic.group(1) if magic else None), (subsystem.group(1) if subsystem else None)
