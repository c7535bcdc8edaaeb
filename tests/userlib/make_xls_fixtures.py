#!/usr/bin/python3
"""Writes the small .xls fixtures of the user-library tests (needs python3-xlwt).

Run from anywhere: /usr/bin/python3 tests/userlib/make_xls_fixtures.py
"""
import datetime
import os

import xlwt

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def words():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("单词")
    rows = [
        ["单词", "词性", "词意"],
        ["apple", "n.", "苹果"],
        ["run", "v.", "跑；奔跑"],
        ["twelve", 12, 3.5],
        ["yes", True, "是"],
    ]
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    sheet.write(5, 0, datetime.date(2024, 1, 5), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
    sheet.write(5, 2, "O'Brien'; drop table TB_Word")
    sparse = book.add_sheet("Sheet2")
    sparse.write(4, 2, "far")
    book.add_sheet("空表")
    book.save(os.path.join(HERE, "words.xls"))


def numbered(name, count):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    sheet.write(0, 0, "单词")
    sheet.write(0, 1, "词性")
    sheet.write(0, 2, "词意")
    for i in range(1, count + 1):
        sheet.write(i, 0, "word%02d" % i)
        sheet.write(i, 1, "n.")
        sheet.write(i, 2, "意思%02d" % i)
    book.save(os.path.join(HERE, name))


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    words()
    numbered("words31.xls", 31)
