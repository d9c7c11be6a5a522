#!/usr/bin/env python3
"""Authors the page models of the 3D page turn from pages.json: skinned page meshes with bone
frames and 61 matrix keys each, written as compressed binary X files (xof 0303bzip0032).
Usage: make_page_models.py pages.json OUTDIR [--fixtures]
--fixtures also writes the damaged models the loader tests use (fixture-*.x)."""
import json
import math
import os
import struct
import sys
import zlib

# Binary X-file tokens
T_NAME, T_STRING, T_INTEGER, T_GUID, T_INT_LIST, T_FLOAT_LIST = 1, 2, 3, 5, 6, 7
T_OBRACE, T_CBRACE, T_SEMICOLON = 10, 11, 20


class Writer:
    def __init__(self):
        self.out = bytearray()

    def token(self, t):
        self.out += struct.pack('<H', t)

    def name(self, text):
        data = text.encode('ascii')
        self.token(T_NAME)
        self.out += struct.pack('<I', len(data)) + data

    def string(self, text):
        data = text.encode('ascii')
        self.token(T_STRING)
        self.out += struct.pack('<I', len(data)) + data
        self.token(T_SEMICOLON)

    def ints(self, values):
        self.token(T_INT_LIST)
        self.out += struct.pack('<I', len(values)) + struct.pack('<%dI' % len(values), *values)

    def floats(self, values):
        self.token(T_FLOAT_LIST)
        self.out += struct.pack('<I', len(values)) + struct.pack('<%df' % len(values), *values)

    def open(self, template, name=None):
        self.name(template)
        if name:
            self.name(name)
        self.token(T_OBRACE)

    def close(self):
        self.token(T_CBRACE)

    def reference(self, name):
        self.token(T_OBRACE)
        self.name(name)
        self.token(T_CBRACE)


def compress(body):
    """MSZIP container: total size with the header, then chunks of (size, packed size, 'CK' deflate)."""
    out = bytearray(b'xof 0303bzip0032')
    out += struct.pack('<I', len(body) + 16)
    for at in range(0, len(body), 32768):
        chunk = body[at:at + 32768]
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = b'CK' + packer.compress(chunk) + packer.flush()
        out += struct.pack('<HH', len(chunk), len(packed)) + packed
    return bytes(out)


# Row-vector 4x4 matrices as flat lists of 16 floats (_11.._44).
def identity():
    return [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]


def multiply(a, b):
    return [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4)]


def translation(x, y, z):
    m = identity()
    m[12], m[13], m[14] = x, y, z
    return m


def rotation_y(degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [c, 0, -s, 0, 0, 1.0, 0, 0, s, 0, c, 0, 0, 0, 0, 1.0]


def squash_z(k):
    m = identity()
    m[10] = k
    return m


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def turned_angles(style, f, backward):
    """Angle of each bone from the flat right-hand page, outer bones ahead of the spine."""
    bones, lead = style['bones'], style['lead']
    angles = []
    for i in range(bones):
        start = lead * (bones - 1 - i) / max(1, bones - 1)
        angles.append(180.0 * smooth((f - start) / (1.0 - lead)))
    if backward:
        angles = [180.0 - a for a in angles]
    return angles


def bone_keys(style, page, backward):
    """keys[bone] = 61 local matrices over the times 0..60."""
    bones = style['bones']
    step = page['width'] / bones
    keys = [[] for _ in range(bones)]
    for k in range(61):
        total = turned_angles(style, k / 60.0, backward)
        for i in range(bones):
            local = total[i] - (total[i - 1] if i else 0.0)
            m = rotation_y(local)
            if i == 0:
                # The squash keeps the rising page inside the room above and below the spread.
                m = multiply(m, squash_z(style['lift']))
            keys[i].append(multiply(m, translation(step if i else 0.0, 0, 0)))
    return keys


def page_mesh(page, bones):
    """Two sides: green faces the viewer at rest (u from the spine), red is the back (u mirrored)."""
    w, h, nx, ny = page['width'], page['height'], page['columns'], page['rows']
    verts, normals, uvs, faces, mats = [], [], [], [], []
    for side in range(2):
        z = 0.0 if side == 0 else page['thickness']
        base = len(verts)
        for j in range(ny + 1):
            for i in range(nx + 1):
                x, y = w * i / nx, h * j / ny
                verts.append((x, y, z))
                normals.append((0.0, 0.0, -1.0 if side == 0 else 1.0))
                u = i / nx
                uvs.append((u if side == 0 else 1.0 - u, 1.0 - j / ny))
        for j in range(ny):
            for i in range(nx):
                a = base + j * (nx + 1) + i
                b, c, d = a + 1, a + nx + 2, a + nx + 1
                # Clockwise as seen from the side's own viewer
                tris = [(a, d, c), (a, c, b)] if side == 0 else [(a, b, c), (a, c, d)]
                for t in tris:
                    faces.append(t)
                    mats.append(2 if side == 0 else 1)
    # Weights: each vertex between the two nearest bone pivots
    step = w / bones
    weights = [[] for _ in range(bones)]
    for index, (x, _, _) in enumerate(verts):
        t = x / step
        i = min(bones - 1, int(t))
        frac = t - i
        if frac < 0.5 and i > 0:
            weights[i].append((index, 0.5 + frac))
            weights[i - 1].append((index, 0.5 - frac))
        elif frac >= 0.5 and i < bones - 1:
            weights[i].append((index, 1.5 - frac))
            weights[i + 1].append((index, frac - 0.5))
        else:
            weights[i].append((index, 1.0))
    return verts, normals, uvs, faces, mats, weights


def write_material(x, rgba):
    x.open('Material')
    x.floats(list(rgba) + [8.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0])
    x.open('TextureFilename')
    x.string('page.bmp')
    x.close()
    x.close()


def write_mesh(x, page, bone_names, damage):
    verts, normals, uvs, faces, mats, weights = page_mesh(page, len(bone_names))
    x.open('Mesh', 'PageMesh')
    x.ints([len(verts)])
    x.floats([c for v in verts for c in v])
    x.ints([len(faces)] + [n for f in faces for n in (3,) + f])
    x.open('MeshNormals')
    x.ints([len(normals)])
    x.floats([c for n in normals for c in n])
    x.ints([len(faces)] + [n for f in faces for n in (3,) + f])
    x.close()
    x.open('MeshTextureCoords')
    x.ints([len(uvs)])
    x.floats([c for uv in uvs for c in uv])
    x.close()
    x.open('MeshMaterialList')
    x.ints([3, len(mats)] + mats)
    write_material(x, (0.5, 0.5, 0.5, 1.0))
    write_material(x, damage.get('red', (1.0, 0.0, 0.0, 1.0)))
    write_material(x, (0.0, 1.0, 0.0, 1.0))
    x.close()
    x.open('XSkinMeshHeader')
    x.ints([2, 4, len(bone_names)])
    x.close()
    step = page['width'] / len(bone_names)
    for i, bone in enumerate(bone_names):
        x.open('SkinWeights')
        x.string(damage.get('bone', bone) if i == len(bone_names) - 1 else bone)
        x.ints([len(weights[i])] + [v for v, _ in weights[i]])
        x.floats([wt for _, wt in weights[i]] + translation(-step * i, 0, 0))
        x.close()
    x.close()


def write_frame(x, name, children):
    x.open('Frame', name)
    x.open('FrameTransformMatrix')
    x.floats(identity())
    x.close()
    children()
    x.close()


def model(page, style, backward, damage=None):
    damage = damage or {}
    bones = ['Bone%d' % i for i in range(style['bones'])]
    keys = bone_keys(style, page, backward)
    x = Writer()

    def bone_chain(i):
        def body():
            if i + 1 < len(bones):
                write_frame(x, bones[i + 1], bone_chain(i + 1))
        return body

    def page_frame():
        write_mesh(x, page, bones, damage)
        write_frame(x, bones[0], bone_chain(0))

    write_frame(x, 'Scene', lambda: write_frame(x, 'Null', lambda: write_frame(x, 'Page', page_frame)))
    if 'hidden' in damage:
        # A frame the loader never takes in: a top-level material holding it
        x.open('Material', 'Stray')
        x.floats([1.0, 1.0, 1.0, 1.0, 8.0, 0, 0, 0, 0, 0, 0])
        x.open('Frame', damage['hidden'])
        x.close()
        x.close()
    x.open('AnimationSet', 'Turn')
    for i, bone in enumerate(bones):
        x.open('Animation', 'Anim' + bone)
        target = damage.get('target', bone) if i == 0 else bone
        x.reference(target)
        times = damage.get('times', list(range(61)))
        mats = [keys[i][min(t, 60)] for t in times]
        kinds = [damage.get('kind', 4)] + ([4] if damage.get('twice') and i == 0 else [])
        for kind in kinds:
            x.open('AnimationKey')
            x.ints([kind, len(times)])
            for t, m in zip(times, mats):
                x.ints([t, 16])
                x.floats(m)
            x.close()
        x.close()
    x.close()
    return compress(bytes(x.out))


def main():
    desc = json.load(open(sys.argv[1]))
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    page = desc['page']
    for style in desc['styles']:
        for backward, key in ((False, 'forward'), (True, 'backward')):
            with open(os.path.join(out, 'page%d.x' % style[key]), 'wb') as f:
                f.write(model(page, style, backward))
    if '--fixtures' in sys.argv:
        style = desc['styles'][0]
        good = model(page, style, False)
        fixtures = {
            'hidden-target': model(page, style, False, {'hidden': 'Hidden', 'target': 'Hidden'}),
            'twice': model(page, style, False, {'twice': True}),
            'ghost-bone': model(page, style, False, {'bone': 'Ghost'}),
            'zero-time': model(page, style, False, {'times': [0]}),
            'bad-kind': model(page, style, False, {'kind': 3}),
            'near-red': model(page, style, False, {'red': (1.0, 0.0, 0.01, 1.0)}),
            'cut-short': good[:len(good) // 2],
        }
        for name, data in fixtures.items():
            with open(os.path.join(out, 'fixture-%s.x' % name), 'wb') as f:
                f.write(data)


main()
