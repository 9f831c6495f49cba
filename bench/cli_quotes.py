#!/usr/bin/env python3
"""Writes N quote rows as CSV to standard output, the rows quote_workload
draws: row i has currency name and code number i mod 20, four prices
v = 100000 + (i*37 + k*1111) mod 90000 for k = 0..3 written as v/100 "."
v%100, and the fixed time 2025-11-04 09:30:00. Usage: cli_quotes.py N [jsonl]
With jsonl the same rows are JSON Lines: one compact object a row, keyed by
the CSV header, the prices as JSON numbers."""
import sys

NAMES = ["美元", "港币", "日元", "欧元", "英镑", "瑞士法郎", "加拿大元", "澳大利亚元", "新加坡元",
         "丹麦克朗", "挪威克朗", "瑞典克朗", "新西兰元", "澳门元", "泰国铢", "韩国元", "俄罗斯卢布",
         "南非兰特", "哈萨克斯坦坚戈", "菲律宾比索"]
CODES = ["USD", "HKD", "JPY", "EUR", "GBP", "CHF", "CAD", "AUD", "SGD", "DKK", "NOK", "SEK", "NZD",
         "MOP", "THB", "KRW", "RUB", "ZAR", "KZT", "PHP"]


def main():
    n = int(sys.argv[1])
    jsonl = len(sys.argv) > 2 and sys.argv[2] == "jsonl"
    out = sys.stdout.buffer
    header = "币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间".split(",")
    if not jsonl:
        out.write((",".join(header) + "\n").encode())
    rows = []
    for i in range(n):
        prices = []
        for k in range(4):
            v = 100000 + (i * 37 + k * 1111) % 90000
            prices.append("%d.%02d" % (v // 100, v % 100))
        if jsonl:
            values = ['"%s"' % NAMES[i % 20], '"%s"' % CODES[i % 20]] + prices
            values.append('"2025-11-04 09:30:00"')
            rows.append("{%s}\n" % ",".join('"%s":%s' % kv for kv in zip(header, values)))
        else:
            rows.append("%s,%s,%s,2025-11-04 09:30:00\n" % (NAMES[i % 20], CODES[i % 20],
                                                          ",".join(prices)))
        if len(rows) == 10000:
            out.write("".join(rows).encode())
            rows = []
    out.write("".join(rows).encode())


main()
