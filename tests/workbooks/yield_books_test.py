"""The yield books as a person and other spreadsheet programs meet them.

usage: yield_books_test.py BOOK_DIR

The model is written out again here from its description, independently of the
generator, so the saved values are checked against it and not against
themselves."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

try:
    import openpyxl
except ImportError:
    print('python3-openpyxl is not installed')
    sys.exit(77)

BOOK_DIR = sys.argv[1] if len(sys.argv) > 1 else '.'
SOFFICE = '/usr/lib/libreoffice/program/soffice'

# file, input sheet, output sheet, age cell, output row, parameters
BOOKS = [
    ('YieldBookLarch.xlsx', '収穫予測', '主林木末口径別丸太', 'B10', 148,
     dict(k=0.050, c=1.10, m=0.045, t0=12, Nmin=350, a=1.35, b=1.00, q=0.30, gamma=3.6, w=0.80, u=0.90)),
    ('YieldBookFir.xlsx', '1.収穫を予測する', '4.主副林木末口径別丸太本数', 'B4', 123,
     dict(k=0.030, c=1.40, m=0.030, t0=15, Nmin=500, a=1.20, b=1.00, q=0.30, gamma=3.2, w=0.70, u=0.92)),
]
OUTPUT_COLUMNS = range(4, 33)  # D..AF
INPUT_CELLS = ['G3', 'G4', 'G5']


def model_row(p, si, n0, t):
    """Logs per hectare by top-end diameter class 0..28."""
    h_dom = si * ((1 - math.exp(-p['k'] * t)) / (1 - math.exp(-40 * p['k']))) ** p['c']
    n = max(p['Nmin'], n0 * math.exp(-p['m'] * max(0, t - p['t0'])))
    dq = p['a'] * h_dom ** p['b'] * (n / 1000) ** (-p['q'])
    beta = dq / math.sqrt(math.gamma(1 + 2 / p['gamma']))
    cdf = lambda x: 1 - math.exp(-((x / beta) ** p['gamma']))
    row = [0.0] * 29
    for j in range(1, 41):
        d = 2 * j
        trees = n * (cdf(2 * j + 1) - cdf(2 * j - 1))
        h = min(1.1 * h_dom, 1.3 + (0.95 * h_dom - 1.3) * (d / dq) ** 0.35)
        for log in range(1, 9):
            z = 0.30 + 3.75 * log
            if not z < h:
                break
            top = 10 * p['u'] * d * ((h - z) / (h - 1.3)) ** p['w']
            if top < 60:
                break
            row[min(28, int(top // 20))] += trees
    return row


def close(a, b, rel=1e-9):
    return abs(a - b) <= rel * (1 + abs(b))


class BooksAsFiles(unittest.TestCase):
    def books(self):
        for file, inp, out, age, row, p in BOOKS:
            path = os.path.join(BOOK_DIR, file)
            yield (file, inp, out, age, row, p,
                   openpyxl.load_workbook(path), openpyxl.load_workbook(path, data_only=True))

    def test_sheet_names_and_cell_map(self):
        for file, inp, out, age, row, p, wb, values in self.books():
            self.assertEqual(wb.sheetnames[:2], [inp, out], file)
            self.assertEqual(values[inp]['G3'].value, 17, file)
            self.assertEqual(values[inp]['G4'].value, 2500, file)
            self.assertEqual(values[out][age].value, 40, file)
            self.assertEqual([values[out].cell(row - 1, c).value for c in OUTPUT_COLUMNS], [i * 20 for i in range(29)])

    def test_every_formula_has_its_saved_value_and_the_output_row_is_the_model(self):
        for file, inp, out, age, row, p, wb, values in self.books():
            for ws in wb.worksheets:
                for cells in ws.iter_rows():
                    for cell in cells:
                        if isinstance(cell.value, str) and cell.value.startswith('='):
                            saved = values[ws.title][cell.coordinate].value
                            self.assertIsNotNone(saved, '%s %s!%s has no saved value' % (file, ws.title, cell.coordinate))
            expected = model_row(p, 17, 2500, 40)
            saved = [values[out].cell(row, c).value for c in OUTPUT_COLUMNS]
            for i, (got, want) in enumerate(zip(saved, expected)):
                self.assertTrue(close(got, want), '%s class %d: %r != %r' % (file, i, got, want))
        larch = [values for values in [openpyxl.load_workbook(os.path.join(BOOK_DIR, BOOKS[0][0]), data_only=True)]][0]
        row = [larch[BOOKS[0][2]].cell(148, c).value for c in OUTPUT_COLUMNS]
        self.assertAlmostEqual(row[6], 239.86, delta=0.01)
        self.assertAlmostEqual(sum(row), 1918.0, delta=0.1)

    def test_g_is_computed_from_gamma(self):
        for file, inp, out, age, row, p, wb, values in self.books():
            ws = wb[out]
            symbols = {ws.cell(r, 34).value: r for r in range(2, 14)}
            g, gamma = 'AI%d' % symbols['g'], 'AI%d' % symbols['gamma']
            self.assertIn('GAMMALN', ws[g].value, file)
            self.assertIn(gamma.replace('AI', '$AI$'), ws[g].value, file)
            self.assertTrue(close(values[out][g].value, math.sqrt(math.gamma(1 + 2 / p['gamma'])), 1e-12), file)

    def test_widths_and_number_formats(self):
        for file, inp, out, age, row, p, wb, values in self.books():
            self.assertGreaterEqual(wb[inp].column_dimensions['F'].width, 30, file)
            ws = wb[out]
            self.assertGreaterEqual(ws.column_dimensions['A'].width, 20, file)
            # Every number the output sheet shows has a format chosen for it.
            for cells in ws.iter_rows():
                for cell in cells:
                    if isinstance(cell.value, (int, float)) or (isinstance(cell.value, str) and cell.value.startswith('=')):
                        self.assertNotEqual(cell.number_format, 'General', '%s %s' % (file, cell.coordinate))
            for c in OUTPUT_COLUMNS:
                self.assertEqual(ws.cell(row, c).number_format, '0.000')
            # A tail value like 2.23E-09 reads as 0.000, not in exponent form.
            self.assertNotIn('E', ws.cell(row, 32).number_format)

    def test_inputs_are_validated_and_explained(self):
        for file, inp, out, age, row, p, wb, values in self.books():
            rules = {}
            for sheet in (inp, out):
                for dv in wb[sheet].data_validations.dataValidation:
                    for cell in str(dv.sqref).split():
                        rules[(sheet, cell)] = dv
            for sheet, cell in [(inp, c) for c in INPUT_CELLS] + [(out, age)]:
                dv = rules.get((sheet, cell))
                self.assertIsNotNone(dv, '%s %s!%s has no validation' % (file, sheet, cell))
                self.assertEqual((dv.type, dv.operator, dv.formula1), ('decimal', 'greaterThan', '0'))
                self.assertFalse(dv.allow_blank, cell)
                self.assertTrue(dv.prompt, cell)
            notes = wb.worksheets[2]
            described = {r[1]: r for r in notes.iter_rows(values_only=True) if r[1]}
            for symbol in ['k', 'c', 'm', 't0', 'Nmin', 'a', 'b', 'q', 'gamma', 'g', 'w', 'u', 'SI', 'N0', 't']:
                self.assertIn(symbol, described, '%s notes lack %s' % (file, symbol))
                self.assertTrue(described[symbol][3] and described[symbol][4], '%s %s: unit and meaning' % (file, symbol))


@unittest.skipUnless(os.path.exists(SOFFICE), 'LibreOffice is not installed')
class BooksRecalculatedByLibreOffice(unittest.TestCase):
    """Invalid inputs give an error in every output cell, never zeros."""

    CASES = [('valid', None, None), ('si0', 'input', ('G3', 0)), ('si_negative', 'input', ('G3', -5)),
             ('si_blank', 'input', ('G3', None)), ('si_text', 'input', ('G3', 'abc')),
             ('n0_zero', 'input', ('G4', 0)), ('g5_zero', 'input', ('G5', 0)), ('age_zero', 'output', None)]

    def test_invalid_inputs_show_errors(self):
        tmp = tempfile.mkdtemp()
        try:
            files = []
            for b, (file, inp, out, age, row, p) in enumerate(BOOKS):
                for name, sheet, change in self.CASES:
                    wb = openpyxl.load_workbook(os.path.join(BOOK_DIR, file))
                    if sheet == 'input':
                        wb[inp][change[0]].value = change[1]
                    elif sheet == 'output':
                        wb[out][age].value = 0
                    path = os.path.join(tmp, '%d-%s.xlsx' % (b, name))
                    wb.save(path)  # openpyxl keeps the formulas and drops the saved values
                    files.append(path)
            profile = os.path.join(tmp, 'profile')
            os.makedirs(os.path.join(profile, 'user'))
            with open(os.path.join(profile, 'user', 'registrymodifications.xcu'), 'w') as f:
                f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                        '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                        'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                        '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
                        '<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>\n'
                        '</oor:items>\n')
            # The output sheet (2) as comma-separated UTF-8 with full-precision values.
            subprocess.run([SOFFICE, '-env:UserInstallation=file://' + profile, '--headless', '--norestore',
                            '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2',
                            '--outdir', tmp] + files, check=True, capture_output=True, timeout=240)
            for b, (file, inp, out, age, row, p) in enumerate(BOOKS):
                expected = model_row(p, 17, 2500, 40)
                for name, sheet, change in self.CASES:
                    # A single exported sheet is named after the sheet too.
                    with open(os.path.join(tmp, '%d-%s-%s.csv' % (b, name, out)), encoding='utf-8') as f:
                        cells = f.read().splitlines()[row - 1].split(',')[3:32]
                    if name == 'valid':
                        for i, (got, want) in enumerate(zip(cells, expected)):
                            self.assertTrue(close(float(got), want, 1e-7), '%s class %d: %s != %r' % (file, i, got, want))
                    else:
                        self.assertEqual(set(cells), {'#N/A'}, '%s %s: %s' % (file, name, cells[:8]))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
