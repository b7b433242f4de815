#!/usr/bin/env python3
"""dep5_stanzas.py <copyright file> --include PREFIX... [--exclude PREFIX...]

Prints the Files paragraphs of a machine-readable Debian copyright file that cover files
under one of the include prefixes, each listing only its patterns in scope, followed by
the stand-alone License paragraphs that hold the texts they name. The pattern "*" (the
whole source) is in scope only when '*' itself is included. Lines are copied as the file
has them. Fails when nothing is in scope or a licence named has no text in the file, so
that a changed copyright file stops the build instead of shipping half a notice."""
import argparse
import re
import sys


def paragraphs(text):
    """The file's paragraphs, each a list of fields [name, [raw lines]]."""
    result, fields = [], []
    for line in text.splitlines():
        if not line.strip():
            if fields:
                result.append(fields)
            fields = []
        elif line[0] in " \t" and fields:
            fields[-1][1].append(line)
        elif ":" in line:
            fields.append([line.split(":", 1)[0].strip(), [line]])
        else:
            raise ValueError("not a field line: %r" % line)
    if fields:
        result.append(fields)
    return result


def field(paragraph, name):
    for field_name, lines in paragraph:
        if field_name.lower() == name.lower():
            return lines
    return None


def first_value(lines):
    return lines[0].split(":", 1)[1].strip()


def in_scope(pattern, includes, excludes):
    if any(pattern.startswith(prefix) for prefix in excludes):
        return False
    return any(pattern == "*" if prefix == "*" else pattern.startswith(prefix)
               for prefix in includes)


def licence_texts(value, standalone, source):
    """The paragraphs holding each licence of 'A and B', 'A or B'; for 'A with X exception'
    the paragraph of that name, or else the one of A."""
    texts = []
    for name in filter(None, re.split(r"\s+(?:and|or)\s+|\s*,\s*", value)):
        candidates = [name, name.split(" with ", 1)[0]]
        found = [standalone[c.lower()] for c in candidates if c.lower() in standalone]
        if not found:
            sys.exit("%s: no text for the licence %r" % (source, name))
        texts.append(found[0])
    return texts


def render(paragraph, patterns=None):
    lines = []
    for name, raw in paragraph:
        if name.lower() == "files" and patterns is not None:
            lines.append("Files: " + "\n       ".join(patterns))
        else:
            lines.extend(raw)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("copyright")
    parser.add_argument("--include", nargs="+", required=True)
    parser.add_argument("--exclude", nargs="*", default=[])
    args = parser.parse_args()
    with open(args.copyright, encoding="utf-8") as source:
        all_paragraphs = paragraphs(source.read())

    standalone = {}
    for paragraph in all_paragraphs:
        if paragraph[0][0].lower() == "license":
            standalone[first_value(paragraph[0][1]).lower()] = paragraph

    chosen, needed = [], []
    for paragraph in all_paragraphs:
        files = field(paragraph, "Files")
        if files is None:
            continue
        patterns = " ".join([first_value(files)] + [line.strip() for line in files[1:]]).split()
        patterns = [p for p in patterns if in_scope(p, args.include, args.exclude)]
        if not patterns:
            continue
        chosen.append(render(paragraph, patterns))
        licence = field(paragraph, "License")
        if licence is None:
            sys.exit("%s: a Files paragraph has no License field" % args.copyright)
        if len(licence) == 1:  # the text is in a paragraph of its own
            needed.append(first_value(licence))
    if not chosen:
        sys.exit("%s: no Files paragraph covers %s" % (args.copyright, " ".join(args.include)))

    texts = []
    for value in needed:
        for text in licence_texts(value, standalone, args.copyright):
            if text not in texts:
                texts.append(text)
    print("\n\n".join(chosen + [render(p) for p in texts]))


if __name__ == "__main__":
    main()
