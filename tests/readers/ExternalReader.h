#pragma once
// Runs the reading programs that check our documents (poppler, librsvg,
// ezdxf): programs nobody here wrote, so a file they accept is a real file.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tembrook::test {

struct TReaderRun {
    bool Started = false;
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

inline bool HasProgram(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

inline TReaderRun RunReader(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    TReaderRun run;
    run.Started = process.waitForStarted(10000);
    if (!run.Started) return run;
    process.closeWriteChannel();
    process.waitForFinished(60000);
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// Debian's python3-ezdxf belongs to the system's python, which another
// python earlier on PATH would not see.
inline QString SystemPython()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(system).isEmpty() ? QStringLiteral("python3") : system;
}

// ezdxf opens the file and audits it, and reads it again through its
// recover module; prints what it found as JSON:
// {"errors": n, "fixes": n (what the audit had to mend), "recovered": n (what recover
//  mended or found wrong), "layers": {name: entity count},
//  "types": {entity type: count}, "colours": {layer: [colour index, ...]}, "texts": [...],
//  "lines": [[x0, y0, x1, y1], ...], "insunits": n, "codepage": "...", "font": "...",
//  "shapes": [[type, layer, colour, closed (LWPOLYLINE) or boundary paths (HATCH)], ...
//  for every LWPOLYLINE, SOLID and HATCH], "extents": [xmin, ymin, xmax, ymax] of everything drawn,
//  "weights": {layer: [lineweight of its entities, ...]}, "layerweights": {layer: its own lineweight},
//  "truecolours": {layer: [true colour 0xRRGGBB of its entities that carry one, ...]}}.
// Texts come back with \U+XXXX escapes, decoded here.
inline const char* EzdxfScript = R"PY(
import json, re, sys
import ezdxf
from ezdxf import bbox, recover
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
_, recovered = recover.readfile(sys.argv[1])
msp = doc.modelspace()
layers, texts, lines, types, colours, shapes, weights, truecolours = {}, [], [], {}, {}, [], {}, {}
extents = bbox.extents(msp)
for e in msp:
    if e.dxftype() == 'LWPOLYLINE':
        shapes.append(['LWPOLYLINE', e.dxf.layer, e.dxf.color, int(e.closed)])
    elif e.dxftype() == 'HATCH':
        shapes.append(['HATCH', e.dxf.layer, e.dxf.color, len(e.paths)])
    elif e.dxftype() == 'SOLID':
        shapes.append(['SOLID', e.dxf.layer, e.dxf.color, 0])
    layers[e.dxf.layer] = layers.get(e.dxf.layer, 0) + 1
    types[e.dxftype()] = types.get(e.dxftype(), 0) + 1
    colours.setdefault(e.dxf.layer, [])
    if e.dxf.color not in colours[e.dxf.layer]:
        colours[e.dxf.layer].append(e.dxf.color)
    weight = e.dxf.get('lineweight', -1)
    if weight not in weights.setdefault(e.dxf.layer, []):
        weights[e.dxf.layer].append(weight)
    if e.dxf.hasattr('true_color') and e.dxf.true_color not in truecolours.setdefault(e.dxf.layer, []):
        truecolours[e.dxf.layer].append(e.dxf.true_color)
    if e.dxftype() == 'TEXT':
        texts.append(re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), e.dxf.text))
    elif e.dxftype() == 'LINE':
        lines.append([e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y])
print(json.dumps({'errors': len(auditor.errors), 'fixes': len(auditor.fixes),
                  'recovered': len(recovered.errors) + len(recovered.fixes), 'layers': layers, 'types': types,
                  'colours': colours, 'texts': texts, 'lines': lines, 'insunits': doc.header.get('$INSUNITS', 0),
                  'codepage': doc.header.get('$DWGCODEPAGE', ''), 'font': doc.styles.get('Standard').dxf.font,
                  'shapes': shapes, 'extents': [extents.extmin.x, extents.extmin.y, extents.extmax.x, extents.extmax.y],
                  'weights': weights, 'truecolours': truecolours,
                  'layerweights': {l.dxf.name: l.dxf.get('lineweight', -3) for l in doc.layers}}))
)PY";

// The ezdxf report of a DXF file; an empty object when ezdxf failed.
inline QJsonObject ReadDxfWithEzdxf(const QString& path, QString* error = nullptr)
{
    const TReaderRun run = RunReader(SystemPython(), {QStringLiteral("-c"), QString::fromUtf8(EzdxfScript), path});
    if (error) *error = QString::fromUtf8(run.Err);
    if (run.ExitCode != 0) return {};
    return QJsonDocument::fromJson(run.Out).object();
}

inline bool HasEzdxf()
{
    return RunReader(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import ezdxf")}).ExitCode == 0;
}

} // namespace tembrook::test
