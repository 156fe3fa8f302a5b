#!/usr/bin/env python3
"""Converts an archive of real-looking mails with the first-start settings (their skip list and
rules) and checks, with Python's own mail package as the independent reader, that every text
line of every message that holds a word stands on that message's page.

Usage: every_body_line_test.py QUORVANE-CONVERT
"""

import email
import email.policy
import html
import mailbox
import os
import re
import subprocess
import sys
import tempfile
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

JPEG = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9"


def plain(subject, body, charset="utf-8", cte=None):
    message = MIMEText(body, "plain", charset)
    if cte == "qp":
        del message["Content-Transfer-Encoding"]
        email.encoders.encode_quopri(message)
    message["Subject"] = subject
    message["From"] = "Yamada <yamada@example.jp>"
    return message


def messages():
    """(separator, message bytes) of every message, as several mail programs write them."""
    found = []
    found.append(("From - Mon Jan  1 10:00:00 2024", plain(
        "読書会のお知らせ",
        "皆さん、こんにちは。\n十月の読書会は図書館で開きます。\n\n-----Original Message-----\n"
        "From: 鈴木\n> 前回の感想です。\n", "iso-2022-jp").as_bytes()))
    found.append(("From - ", plain(
        "Re: schedule",
        "Received: the minutes, thank you\nStatus: done\nContent-Type: is a body line too\n\n"
        "From here on the plan changes\n==== Results ====\n-----BEGIN PGP MESSAGE-----\n"
        "---------- Forwarded message ---------\nsee https://example.jp/plan?a=1&b=2\n",
        "iso-8859-1", "qp").as_bytes()))
    long_line = " ".join(["flowed paragraph words"] * 120)
    found.append(("From 1844347792267117879@xxx", plain("long", long_line + "\nshort\n").as_bytes()))

    alternative = MIMEMultipart("alternative")
    alternative.attach(MIMEText("プレーンな本文\n二行目 & <tags>\n", "plain", "utf-8"))
    alternative.attach(MIMEText("<p>HTML の本文</p>", "html", "utf-8"))
    mixed = MIMEMultipart("mixed")
    mixed["Subject"] = "写真"
    mixed["From"] = "hanako@example.jp"
    mixed.attach(alternative)
    picture = MIMEApplication(JPEG, "octet-stream")
    picture.add_header("Content-Disposition", "attachment", filename="park.jpg")
    mixed.attach(picture)
    found.append(("From hanako@example.jp", mixed.as_bytes()))

    report = (b"Subject: Undelivered Mail Returned to Sender\n"
              b"From: MAILER-DAEMON@example.jp\n"
              b"MIME-Version: 1.0\n"
              b"Content-Type: multipart/report; report-type=delivery-status; boundary=\"r\"\n\n"
              b"--r\nContent-Type: text/plain\n\nThis is the mail system.\n"
              b"I'm sorry to have to inform you.\n"
              b"--r\nContent-Type: message/delivery-status\n\n"
              b"Reporting-MTA: dns; mx.example.jp\n\nFinal-Recipient: rfc822; nobody@example.jp\n"
              b"Action: failed\nStatus: 5.1.1\nDiagnostic-Code: smtp; 550 5.1.1 unknown user\n"
              b"--r--\n")
    found.append(("From MAILER-DAEMON  Tue Jan  2 09:00:00 2024", report))

    sjis = plain("シフトJIS", "本文の一行目\n____\n価格は千円です\n", "shift_jis")
    found.append(("From suzuki@example.jp Wed Jan  3 10:00:00 2024", sjis.as_bytes()))
    return found


def text_lines(message):
    """The lines a reader reads in a message: its inline plain text, and delivery reports."""
    lines = []
    for part in message.walk():
        if part.is_multipart() or part.get_content_disposition() == "attachment":
            continue
        kind = part.get_content_type()
        if kind == "text/plain":
            lines += part.get_content().splitlines()
        elif kind == "message/delivery-status":
            for block in part.get_payload():
                lines += [f"{name}: {value}" for name, value in block.items()]
    # A line without a word ("____") may stand as the rule it draws.
    return [line.strip() for line in lines if re.search(r"[^\W_]", line)]


def page_text(path):
    with open(path, encoding="utf-8") as page:
        text = page.read()
    return html.unescape(re.sub(r"<[^>]*>", "", text))


def main():
    program = sys.argv[1]
    failed = False
    with tempfile.TemporaryDirectory() as work:
        archive = os.path.join(work, "list.mbox")
        with open(archive, "wb") as out:
            for separator, message in messages():
                out.write(separator.encode() + b"\n" + message.rstrip(b"\n") + b"\n\n")
        pages = os.path.join(work, "pages")
        os.mkdir(pages)
        subprocess.run([program, "--no-settings", "--mail", "--split", "--page-encoding=utf-8", "-o",
                        os.path.join(pages, "index.htm"), archive], check=True,
                       stdout=subprocess.DEVNULL)
        read = list(mailbox.mbox(archive, factory=lambda f: email.message_from_binary_file(
            f, policy=email.policy.default)))
        if len(read) != len(messages()):
            print(f"Python reads {len(read)} messages, not {len(messages())}")
            failed = True
        for number, message in enumerate(read):
            page = os.path.join(pages, f"Chil{number:04d}.htm")
            if not os.path.exists(page):
                print(f"message {number + 1} ({message['subject']}): no page")
                failed = True
                continue
            shown = page_text(page)
            for line in text_lines(message):
                if line not in shown:
                    print(f"message {number + 1} ({message['subject']}): {line!r} is not on its page")
                    failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
