#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into fuzz/seeds/.

Run from the source tree: python3 fuzz/make_seeds.py. The packs are the
smallest the reader accepts, each with a different feature in use, so that
the fuzzer starts from every part of the format."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def vals(values):
    return "".join("%d," % v for v in values) + "\n"


def pack(scenes, materials=2, cameras=3, programs=(), clones=False, timeline=b"", font="micra.wbmp"):
    out = ["fontname:[%s]\n" % font, "section:geometry_\n", "%d,\n" % len(scenes)]
    for objects in scenes:
        out.append("%d,\n" % len(objects))
        for line in range(23):
            out.append(vals(o["fields"][line] for o in objects))
    for objects in scenes:
        for o in objects:
            mods = o.get("mods", [])
            out.append(vals([len(mods)] + [v for m in mods for v in m]))
    if clones:
        out.append("clones\n")
        for objects in scenes:
            for o in objects:
                out.append(vals(o.get("clone", (0, 0, 0, 0))))
    out.append("section:materials_\n")
    for m in range(255):
        if m < materials:
            out.append(vals([64, 32, 16, 0, 0, 0, 16, 16, 16, 20, m + 1, -8, 3, 1, 10, 2]) + "mname=m%d;\n" % m)
        else:
            out.append("\n")
    out.append("section:rendersettings_\ncamera_\n")
    for c in range(254):
        out.append(vals([64, 0, 0, 0, 100 * c, 300, -3200, 0] if c < cameras else [0] * 8))
    out.append("section:texturedata_\n")
    programs = dict(programs)
    for t in range(250):
        size, stages = programs.get(t, (8, []))
        out.append("%d,texture generation log\ntsize=%d;\nttype=0;\ntname=t%d;\n" % (len(stages) + 1, size, t))
        out.extend(s + "\n" for s in stages)
        out.append("end\n")
    data = "".join(out).encode()
    if timeline:
        data += b"track_" + timeline
    return data


def obj(kind, columns=4, rows=4, material=0, texture=0, size=(64, 64, 64), pos=(0, 0, 0), control=0, link=0):
    f = [1, 1, material, 0, columns, rows]
    for s in size:
        f += [s // 256, s % 256]
    f += [texture, kind]
    for p in pos:
        f += [(p // 256) + 128, p % 256]
    f += [0, control, link]
    return {"fields": f}


def write(target, name, data):
    path = os.path.join(HERE, "seeds", target, name)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for target in ("pack", "program", "frame", "records"):
        os.makedirs(os.path.join(HERE, "seeds", target), exist_ok=True)
    sphere = obj(0)
    torus = obj(13, 6, 5)
    torus["mods"] = [(0, -64, 0, 32, 0, 7), (3, 5, 1, -2, 300, 63)]
    landscape = obj(5, 8, 8, material=1)
    cube = obj(8, 3, 3, pos=(100, -50, 20))
    cube["clone"] = (2, 1, 64, -5)
    linked = obj(1, 4, 6, control=0, link=2)
    linked["mods"] = [(10, 0, 0, 64, 128, 12), (0, 0, 0, 0, 0, 40)]
    render = obj(20, size=(0, 1, 0))
    programs = [(1, (16, ["Plasm(64,0,32,60);", "Blur(1,2);"])),
                (2, (8, ["Cells(166,233,166,233);", "DrwTxt(1,2,14,AB);", "Mixer(1,2,255,255,0);"]))]
    minimal = pack([[sphere]], materials=1, cameras=1)
    full = pack([[sphere, torus, cube, linked], [], [landscape, render]], programs=programs, clones=True,
                timeline=bytes((i * 7) & 255 for i in range(300)))
    write("pack", "minimal.msc", minimal)
    write("pack", "features.msc", full)
    write("frame", "minimal.msc", minimal)
    write("frame", "features.msc", full)
    write("frame", "kinds.msc", pack([[obj(k, 3, 3) for k in range(29)]], clones=True))
    write("program", "plasm.txt", b"texture generation log\ntsize=32;\nttype=0;\ntname=p;\nPlasm(64,0,32,60);\nBlur(1,2);\nend\n")
    write("program", "text.txt", b"texture generation log\ntsize=16;\nttype=0;\ntname=t;\nClear(10,20,30);\nDrwTxt(1,2,14,HELLO);\nTwirl(1,40,128,128);\nend\n")
    write("program", "layers.txt", b"texture generation log\ntsize=8;\nttype=1;\ntname=l;\nCells(166,233,166,233);\nMandelbrot(164,22,164,13);\nMixer(1,2,255,255,0);\nEmboss(1,3);\nend\n")
    recent = bytearray(401)
    for i, p in enumerate([b"/music/a.it", b"/tmp/b.msc"]):
        recent[i * 100:i * 100 + len(p)] = p
    recent[400] = ord("2")
    write("records", "recent.bin", bytes(recent))
    write("records", "scheme.bin", bytes((i * 13) & 255 for i in range(224)))


main()
