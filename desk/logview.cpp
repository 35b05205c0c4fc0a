// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "logview.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QScrollBar>

namespace KelvoDesk {

LogView::LogView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Read-only text takes no keys by default; Ctrl+End and Page Up are how
    // a reader moves through a log.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Every line added would stay in the undo stack.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LogView::followIfAtEnd);
    // The range grows with the text and changes with the pane's height, and
    // the text is laid out when it is first shown.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &LogView::keepFollowing);
}

bool LogView::isFollowing() const
{
    // The pane's own keys (Page Up, Ctrl+End) scroll it without a signal
    // from the scroll bar: its position is what tells.
    const QScrollBar *bar = verticalScrollBar();
    return bar->value() == m_leftAt ? m_following : bar->value() == bar->maximum();
}

void LogView::take(const LogReader &reader, LogReader::Change change)
{
    if (change == LogReader::Unchanged)
        return;
    QScrollBar *bar = verticalScrollBar();
    m_following = isFollowing();
    m_changing = true;
    if (change == LogReader::Replaced) {
        setPlainText(reader.text());
    } else {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(reader.added());
        if (reader.trimmed() > 0) {
            const int lines = document()->blockCount();
            cursor.setPosition(0);
            cursor.setPosition(reader.trimmed(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            // What the user scrolled to stays where it was.
            if (!m_following)
                bar->setValue(bar->value() - (lines - document()->blockCount()));
        }
    }
    m_changing = false;
    m_leftAt = bar->value();
    keepFollowing();
}

// On its first show QPlainTextEdit scrolls to its text cursor, which
// setPlainText() leaves on the first line, and it moves the scroll bar
// without a valueChanged(): text taken before the pane was first shown (the
// last run's log, still on disk when the window opens) would leave it at
// the top, no longer following. Where it stood decides, not that scroll.
void LogView::showEvent(QShowEvent *event)
{
    const bool following = isFollowing();
    QPlainTextEdit::showEvent(event);
    m_following = following;
    m_leftAt = verticalScrollBar()->value();
    keepFollowing();
}

// A key that takes the cursor to the end (Ctrl+End) scrolls only as far as
// shows the cursor, which can stop a line short of the bottom: the pane
// goes to the bottom and follows.
void LogView::keyPressEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyPressEvent(event);
    if (textCursor().atEnd()) {
        m_following = true;
        keepFollowing();
    }
}

void LogView::followIfAtEnd(int value)
{
    if (m_changing)
        return;
    m_following = value == verticalScrollBar()->maximum();
    m_leftAt = value;
}

void LogView::keepFollowing()
{
    if (!m_following || m_changing)
        return;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_leftAt = verticalScrollBar()->value();
}

} // namespace KelvoDesk
