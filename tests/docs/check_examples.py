#!/usr/bin/env python3
"""Turns every code example of README.md and of the public headers into one
program, and checks that each example prints what its text shows.

  check_examples.py generate SOURCE_DIR OUT.cc   writes the program
  check_examples.py check SOURCE_DIR PROGRAM     runs each example

README.md: a ```cpp block is an example; the plain ``` block right after it
(blank lines between allowed) is what it prints on standard output, compared
byte for byte. A block with `int main` is a whole program: its #include lines
go to the top of the generated file and main becomes the example's entry. Any
other block is a fragment: its leading definitions (struct, class, enum,
MORAVEL_TABLE_* lines) stay at namespace scope, the rest becomes the body of
the entry, which has `namespace table = moravel::table;` and `out`, a writer
to standard output, in scope.

Headers (src/moravel, src/moravel/{base,text,renderer}, not *_internal.h): an
example is the block of comment lines indented by three or more spaces right
after a line "// Example:" or "// Example (...):". Its lines are the body of
the entry, in a scope that sees the namespaces moravel::table and its base,
text and renderer, `out` (a base::StringWriter) and `table` (a table writing
to `out`); an example may declare its own names over these. A line
continues while its brackets are open or the next line is indented further.
These forms state a result, which the program checks:
  expr == value                    (";" and a trailing comment optional)
  expr;  // value                  the comment starts with a number, true,
                                   false, a quoted text or a braced list,
                                   then ends or goes on after , ; or :
  ... std::cout/cerr << ...;  // text   prints the text (no line feed)
Every other comment is prose.
"""

import pathlib
import re
import subprocess
import sys

HEADER_DIRS = ["src/moravel", "src/moravel/base", "src/moravel/text", "src/moravel/renderer"]
OPEN, CLOSE = "([{", ")]}"


def readme_examples(root):
    """(name, line, code lines, expected output or None) per cpp block."""
    lines = (root / "README.md").read_text(encoding="utf-8").split("\n")
    blocks, i = [], 0
    while i < len(lines):
        fence = lines[i].strip()
        if fence.startswith("```"):
            start = i + 1
            i += 1
            while i < len(lines) and lines[i].strip() != "```":
                i += 1
            blocks.append((fence[3:].strip(), start, lines[start:i]))
        i += 1
    examples = []
    for k, (lang, start, body) in enumerate(blocks):
        if lang != "cpp":
            continue
        expected = None
        if k + 1 < len(blocks) and blocks[k + 1][0] == "":
            between = lines[start + len(body) + 1:blocks[k + 1][1] - 1]
            if all(not l.strip() for l in between):
                expected = "\n".join(blocks[k + 1][2]) + "\n"
        examples.append((f"README.md:{start}", start, body, expected))
    return examples


def scan(code):
    """(position, character, brackets open before it) outside quotes."""
    depth, quote, i = 0, None, 0
    while i < len(code):
        c = code[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        else:
            yield i, c, depth
            depth += (c in OPEN) - (c in CLOSE)
        i += 1


def split_code(line):
    """(code, comment) of one line, a // inside quotes not counting."""
    for i, _, _ in scan(line):
        if line.startswith("//", i):
            return line[:i].rstrip(), line[i + 2:].strip()
    return line.rstrip(), ""


def depth_change(code):
    """How many brackets `code` leaves open."""
    return sum((c in OPEN) - (c in CLOSE) for _, c, _ in scan(code))


def top_level(code, pred):
    """Positions in `code` outside brackets and quotes where pred(code, i)."""
    return [i for i, c, depth in scan(code) if depth == 0 and c not in CLOSE and pred(code, i)]


def leading_value(comment):
    """The value a comment starts with (see the file comment), or None."""
    m = re.match(r'-?\d+(\.\d+)?|true\b|false\b|"(\\.|[^"\\])*"', comment)
    end = m.end() if m else 0
    if comment.startswith("{"):
        end = next((i + 1 for i, c, depth in scan(comment) if c == "}" and depth == 1), 0)
    if end == 0:
        return None
    rest = comment[end:]
    if rest.strip() == "" or re.match(r"[,;:](\s|$)", rest):
        return comment[:end]
    return None


def check(line_no, lhs, rhs, text):
    """C++ that checks lhs == rhs, a braced rhs taken as lhs's type."""
    rhs = rhs.strip()
    want = f"std::remove_cvref_t<decltype(l)>{rhs}" if rhs.startswith("{") else f"({rhs})"
    return (f"doc_check.Check({line_no}, {cxx_string(text)}, ({lhs.strip()}), [](const auto& l) "
            f"{{ if constexpr (requires {{ l == {want}; }}) return doc::Compared(l == {want}); "
            f"else return doc::kNotComparable; }});")


def cxx_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def is_expression(stmt):
    """Not a declaration nor a control statement: no top-level lone `=`."""
    if re.match(r"\s*(if|for|while|return|auto|const|using)\b", stmt):
        return False
    lone = top_level(stmt, lambda s, i: s[i] == "=" and s[i + 1:i + 2] != "=" and
                     (i == 0 or s[i - 1] not in "=!<>"))
    return not lone


def header_statement(stmt, comment, line_no):
    eq = top_level(stmt, lambda s, i: s.startswith("==", i))
    text = stmt.strip()
    if eq and is_expression(stmt):
        return check(line_no, stmt[:eq[0]], stmt[eq[0] + 2:], text)
    value = leading_value(comment) if comment else None
    if value is not None and is_expression(stmt):
        return check(line_no, stmt, value, f"{text}  // {value}")
    if comment and re.search(r"std::c(out|err)\s*<<", stmt):
        return (f"{{ doc::Capture capture; {stmt}; "
                f"capture.Expect(doc_check, {line_no}, {cxx_string(comment)}); }}")
    return stmt + ";"


def header_examples(root):
    """(name, file, line, lines) per header example."""
    examples = []
    for folder in HEADER_DIRS:
        for path in sorted((root / folder).glob("*.h")):
            if path.name.endswith("_internal.h"):
                continue
            rel = path.relative_to(root).as_posix()
            lines = path.read_text(encoding="utf-8").split("\n")
            for i, line in enumerate(lines):
                if not re.match(r"//\s*Example( \(.*\))?:\s*$", line):
                    continue
                body, j = [], i + 1
                while j < len(lines) and re.match(r"//   ", lines[j]):
                    body.append((j + 1, lines[j][2:]))
                    j += 1
                if body:
                    examples.append((f"{rel}:{i + 1}", rel, body))
    return examples


def header_body(body):
    """The example's lines as C++ statements, each with its #line."""
    base = min(len(l) - len(l.lstrip()) for _, l in body)
    logical, depth = [], 0
    for line_no, line in body:
        code, comment = split_code(line)
        indent = len(line) - len(line.lstrip())
        if logical and (depth > 0 or indent > base):
            logical[-1][1].append(code)
            logical[-1][2] = comment
        else:
            logical.append([line_no, [code], comment])
        depth += depth_change(code)
    out = []
    for line_no, codes, comment in logical:
        code = " ".join(c.strip() for c in codes)
        cuts = top_level(code, lambda s, i: s[i] == ";")
        stmts, start = [], 0
        for cut in cuts:
            stmts.append(code[start:cut])
            start = cut + 1
        if code[start:].strip():
            stmts.append(code[start:])
        stmts = [s for s in stmts if s.strip()]
        out.append(f"#line {line_no}")
        for k, stmt in enumerate(stmts):
            out.append(header_statement(stmt, comment if k == len(stmts) - 1 else "", line_no))
    return out


DEFINITION = re.compile(r"(struct|class|enum|union|template)\b|MORAVEL_TABLE_")


def readme_program(name, body):
    """(includes, namespace-scope lines, entry lines) of one README block."""
    includes = [l for l in body if l.startswith("#include")]
    code = [(i, l) for i, l in enumerate(body) if not l.startswith("#include")]
    if any(re.match(r"int main\s*\(", l) for _, l in code):
        # main alone may end without a return; its stand-in may not.
        program, depth, in_main = [], 0, False
        for i, line in code:
            if re.match(r"int main\s*\(", line):
                in_main, line = True, re.sub(r"\bint main\s*\(", "int Entry(", line)
            opened = depth
            depth += depth_change(line)
            if in_main and opened > 0 and depth == 0:
                program.append((i, "return 0;"))
                in_main = False
            program.append((i, line))
        return includes, program, None
    definitions, entry, depth, in_definition = [], [], 0, False
    for i, line in code:
        if depth == 0 and not in_definition and DEFINITION.match(line):
            in_definition = True
        (definitions if in_definition else entry).append((i, line))
        depth += depth_change(line)
        if in_definition and depth == 0 and line.rstrip().endswith((";", ")")):
            in_definition = False
    return includes, definitions, entry


PRELUDE = r'''// Generated by tests/docs/check_examples.py from README.md and the public
// headers; do not edit.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

%(headers)s
%(includes)s
namespace doc {

enum Outcome { kEqual, kUnequal, kNotComparable };
inline Outcome Compared(bool equal) { return equal ? kEqual : kUnequal; }

// Counts the results of one header's example that differ from what it shows.
struct Checker {
  const char* file;
  int failures = 0;

  template <typename T, typename F>
  void Check(int line, const char* text, const T& value, F compare) {
    const Outcome outcome = compare(value);
    if (outcome == kEqual) return;
    ++failures;
    std::cerr << file << ":" << line << ": " << text
              << (outcome == kNotComparable ? "  (the two sides cannot be compared)" : "");
    if constexpr (requires(std::ostream& os) { os << value; }) {
      if (outcome == kUnequal) std::cerr << "  (got " << value << ")";
    }
    std::cerr << "\n";
  }
};

// Takes what a line prints on standard output and standard error.
class Capture {
 public:
  Capture() : out_(std::cout.rdbuf(text_.rdbuf())), err_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~Capture() { std::cout.rdbuf(out_); std::cerr.rdbuf(err_); }
  void Expect(Checker& checker, int line, const std::string& want) {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    if (text_.str() == want) return;
    ++checker.failures;
    std::cerr << checker.file << ":" << line << ": prints \"" << text_.str() << "\", not \"" << want
              << "\"\n";
  }

 private:
  std::ostringstream text_;
  std::streambuf* out_;
  std::streambuf* err_;
};

}  // namespace doc
'''


def generate(root, out_path):
    headers = sorted({f"#include <moravel/{p.relative_to(root / 'src/moravel').as_posix()}>"
                      for folder in HEADER_DIRS for p in (root / folder).glob("*.h")
                      if not p.name.endswith("_internal.h") and p.name != "grapheme.h"})
    parts, entries, includes = [], [], set()
    for k, (name, start, body, _) in enumerate(readme_examples(root)):
        incs, definitions, entry = readme_program(name, body)
        includes.update(incs)
        ns = f"readme_{k}"
        parts.append(f"namespace {ns} {{\nnamespace table = moravel::table;")
        for i, line in definitions:
            parts.append(f'#line {start + i + 1} "README.md"\n{line}')
        if entry is not None:
            parts.append("int Entry() {\n  moravel::table::base::FdWriter out(STDOUT_FILENO);")
            for i, line in entry:
                parts.append(f'#line {start + i + 1} "README.md"\n{line}')
            parts.append("  return 0;\n}")
        parts.append(f"}}  // namespace {ns}")
        entries.append((name, f"{ns}::Entry()"))
    for k, (name, rel, body) in enumerate(header_examples(root)):
        fn = f"header_{k}"
        parts.append(f"int {fn}() {{\n  using namespace moravel::table;\n"
                     "  using namespace moravel::table::base;\n"
                     "  using namespace moravel::table::text;\n"
                     "  using namespace moravel::table::renderer;\n"
                     f'  doc::Checker doc_check{{"{rel}"}};\n'
                     "  std::string printed;\n  StringWriter out(printed);\n"
                     "  auto table = NewWriter(out);\n  {")
        parts.append(f'#line {body[0][0]} "{rel}"')
        parts.extend(header_body(body))
        parts.append("  }\n  return doc_check.failures;\n}")
        entries.append((name, f"{fn}()"))
    parts.append("int main(int argc, char** argv) {\n  const std::string_view name = "
                 "argc > 1 ? argv[1] : \"\";")
    for name, call in entries:
        parts.append(f'  if (name == "{name}") return {call};')
    parts.append("  for (const char* known : {" + ", ".join(f'"{n}"' for n, _ in entries) +
                 "}) std::puts(known);\n  return name.empty() ? 0 : 2;\n}")
    text = PRELUDE % {"headers": "\n".join(headers), "includes": "\n".join(sorted(includes))}
    text += "\n".join(parts) + "\n"
    out = pathlib.Path(out_path)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


def run_checks(root, program):
    expected = {name: want for name, _, _, want in readme_examples(root)}
    names = subprocess.run([program], capture_output=True, text=True, check=True).stdout.split()
    failed = 0
    for name in names:
        run = subprocess.run([program, name], capture_output=True)
        got = run.stdout.decode("utf-8", "replace")
        want = expected.get(name)
        ok = run.returncode == 0 and (want is None or got == want)
        print(f"{'ok  ' if ok else 'FAIL'} {name}")
        if not ok:
            failed += 1
            sys.stdout.write(run.stderr.decode("utf-8", "replace"))
            if want is not None and got != want:
                print(f"--- README.md shows:\n{want}--- the example prints:\n{got}---")
    print(f"{len(names) - failed} of {len(names)} examples print what they show")
    return 1 if failed else 0


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("generate", "check"):
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[2])
    if sys.argv[1] == "generate":
        generate(root, sys.argv[3])
        return 0
    return run_checks(root, sys.argv[3])


if __name__ == "__main__":
    sys.exit(main())
