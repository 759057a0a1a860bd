#!/usr/bin/python3
# Bridge between the program's line protocol and a soffice listening on a UNO
# pipe. Requests arrive on stdin, one per line, tab-separated; every reply is
# one line on stdout, "ok\t..." or "err\tmessage". The first reply, "ok\tready",
# says the connection stands.
# Arguments: pipe name, connect timeout in seconds.
import sys, time
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

out = sys.stdout.buffer

def reply(*fields):
    text = '\t'.join(str(f).replace('\t', ' ').replace('\n', ' ') for f in fields)
    out.write((text + '\n').encode('utf-8'))
    out.flush()

def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p

class Fail(Exception):
    pass

def number(cell):
    if cell.getError() != 0:
        raise Fail('cell %s holds an error (%d)' % (cell.AbsoluteName, cell.getError()))
    kind = cell.Type.value
    if kind == 'EMPTY':
        return 0.0
    if kind == 'TEXT' or (kind == 'FORMULA' and cell.FormulaResultType2 == 2):
        raise Fail('cell %s is not a number' % cell.AbsoluteName)
    return cell.getValue()

def main():
    pipe, timeout = sys.argv[1], float(sys.argv[2])
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    deadline = time.monotonic() + timeout
    while True:
        try:
            ctx = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
            break
        except NoConnectException:
            if time.monotonic() > deadline:
                reply('err', 'LibreOffice did not accept a connection within %g s' % timeout)
                return 1
            time.sleep(0.05)
    desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
    reply('ok', 'ready')
    books, opened, sheets, dirty = {}, [], {}, set()

    def fresh(key):
        doc, sheet = sheets[key]
        if id(doc) in dirty:
            doc.calculate()
            dirty.discard(id(doc))
        return sheet

    for line in sys.stdin.buffer:
        f = line.decode('utf-8').rstrip('\n').split('\t')
        try:
            cmd = f[0]
            if cmd == 'open':
                doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(f[1]), '_blank', 0,
                                                   (prop('Hidden', True), prop('ReadOnly', f[2] == '1'),
                                                    prop('MacroExecutionMode', 0)))
                if doc is None or not hasattr(doc, 'Sheets'):
                    raise Fail('%s is not a spreadsheet' % f[1])
                # Writes only mark the book dirty; it recalculates once before the next read.
                doc.enableAutomaticCalculation(False)
                doc.calculateAll()
                key = len(books) + 1
                books[key] = doc
                opened.append(key)
                reply('ok', key)
            elif cmd == 'visible':
                reply('ok')
            elif cmd == 'sheet':
                doc = books[int(f[1])]
                if int(f[1]) not in opened:
                    raise Fail('the workbook is closed')
                if not doc.Sheets.hasByName(f[2]):
                    raise Fail('no worksheet "%s"' % f[2])
                key = len(sheets) + 1
                sheets[key] = (doc, doc.Sheets.getByName(f[2]))
                reply('ok', key)
            elif cmd == 'set':
                doc, sheet = sheets[int(f[1])]
                sheet.getCellByPosition(int(f[3]) - 1, int(f[2]) - 1).setValue(float(f[4]))
                dirty.add(id(doc))
                reply('ok')
            elif cmd == 'get':
                reply('ok', repr(number(fresh(int(f[1])).getCellByPosition(int(f[3]) - 1, int(f[2]) - 1))))
            elif cmd == 'row':
                sheet, row, first, last = fresh(int(f[1])), int(f[2]) - 1, int(f[3]) - 1, int(f[4]) - 1
                values = sheet.getCellRangeByPosition(first, row, last, row).getDataArray()[0]
                result = []
                for i, v in enumerate(values):
                    result.append(repr(float(v)) if not isinstance(v, str) else repr(number(sheet.getCellByPosition(first + i, row))))
                reply('ok', *result)
            elif cmd == 'count':
                reply('ok', len(opened))
            elif cmd == 'book':
                reply('ok', opened[int(f[1]) - 1])
            elif cmd == 'saved':
                books[int(f[1])].setModified(f[2] != '1')
                reply('ok')
            elif cmd == 'close':
                key = int(f[1])
                if key in opened:
                    opened.remove(key)
                    books[key].close(True)
                reply('ok')
            elif cmd == 'quit':
                for key in list(opened):
                    try:
                        books[key].setModified(False)
                        books[key].close(True)
                    except Exception:
                        pass
                try:
                    desktop.terminate()
                except Exception:
                    pass
                reply('ok')
                return 0
            else:
                raise Fail('unknown request ' + cmd)
        except Exception as e:
            reply('err', '%s: %s' % (type(e).__name__, getattr(e, 'Message', '') or e))
    return 0

sys.exit(main())
