#!/usr/bin/env python3
"""Brings translations/*.ts up to date with the texts the sources mark.

Corvane marks its texts with Tr("...") and QT_TRANSLATE_NOOP("Corvane", "..."),
all in the one context "Corvane" (lupdate reads neither form the way the
program uses it). This adds each new text to every .ts file as unfinished,
keeps every translation made so far, and drops texts no source marks any
more. Translate the new ones in Qt Linguist; the test GermanTest checks that
every marked text has a finished translation.
"""
import glob
import os
import re
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LITERAL = r'"(?:[^"\\\n]|\\.)*"'
MARKED = re.compile(r'(?:\bTr\(|QT_TRANSLATE_NOOP\(\s*"Corvane",)\s*((?:' + LITERAL + r'\s*)+)\)')


def unescape(literals):
    text = ''
    for literal in re.findall(LITERAL, literals):
        body = literal[1:-1]
        i = 0
        while i < len(body):
            c = body[i]
            if c == '\\' and i + 1 < len(body):
                i += 1
                e = body[i]
                if e == 'u':
                    text += chr(int(body[i + 1:i + 5], 16))
                    i += 4
                else:
                    text += {'n': '\n', 'r': '\r', 't': '\t'}.get(e, e)
            else:
                text += c
            i += 1
    return text


def marked_texts():
    texts = []
    files = sorted(glob.glob(os.path.join(ROOT, 'app', '**', '*.cpp'), recursive=True) +
                   glob.glob(os.path.join(ROOT, 'app', '**', '*.h'), recursive=True) +
                   glob.glob(os.path.join(ROOT, 'manager', '*.cpp')) +
                   glob.glob(os.path.join(ROOT, 'manager', '*.h')))
    for path in files:
        with open(path, encoding='utf-8') as source:
            for match in MARKED.finditer(source.read()):
                text = unescape(match.group(1))
                if text not in texts:
                    texts.append(text)
    return texts


def escape(text):
    return (text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
            .replace('"', '&quot;').replace("'", '&apos;').replace('\r', '&#x0d;'))


def update(ts_path, texts):
    done = {}
    language = 'de_DE'
    if os.path.exists(ts_path):
        root = ET.parse(ts_path).getroot()
        language = root.get('language', language)
        for message in root.iter('message'):
            translation = message.find('translation')
            if translation is not None and translation.get('type') != 'unfinished':
                done[message.findtext('source')] = translation.text or ''
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>',
             '<TS version="2.1" language="%s">' % language, '<context>', '    <name>Corvane</name>']
    for text in texts:
        lines.append('    <message>')
        lines.append('        <source>%s</source>' % escape(text))
        if text in done:
            lines.append('        <translation>%s</translation>' % escape(done[text]))
        else:
            lines.append('        <translation type="unfinished"></translation>')
        lines.append('    </message>')
    lines += ['</context>', '</TS>', '']
    with open(ts_path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines))
    return sum(1 for text in texts if text not in done)


if __name__ == '__main__':
    texts = marked_texts()
    for ts in sorted(glob.glob(os.path.join(ROOT, 'translations', '*.ts'))):
        print('%s: %d texts, %d to translate' % (os.path.relpath(ts, ROOT), len(texts),
                                                 update(ts, texts)))
