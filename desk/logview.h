// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_LOGVIEW_H
#define KELVODESK_LOGVIEW_H

#include "logreader.h"

#include <QtWidgets/QPlainTextEdit>

namespace KelvoDesk {

// The log pane: the reader's text, brought up to date by what each look
// found, so that a line added costs a line. It follows the end from the
// first line on; scrolling up stops that, scrolling back to the bottom (or
// Ctrl+End) starts it again.
class LogView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LogView(QWidget *parent = nullptr);

    // What reader's last refresh() returned; Replaced for a reader whose
    // text the pane has not shown yet.
    void take(const LogReader &reader, LogReader::Change change);
    bool isFollowing() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followIfAtEnd(int value);
    void keepFollowing();

    bool m_following = true;
    bool m_changing = false;
    int m_leftAt = 0; // where the pane stood after its last change or scroll
};

} // namespace KelvoDesk

#endif // KELVODESK_LOGVIEW_H
