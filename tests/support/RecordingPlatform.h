#pragma once

#include "app/Platform.h"

#include <QList>
#include <QStringList>
#include <functional>

// Stands in for the desktop in tests: records every message box, web address, started
// program and end of the program, and returns at once.
class RecordingPlatform : public Platform
{
public:
    struct Message
    {
        Icon icon;
        QString title;
        QString text;
    };

    RecordingPlatform();
    ~RecordingPlatform() override;

    void message(Icon icon, const QString &title, const QString &text) override;
    bool ask(Icon icon, const QString &title, const QString &text) override;
    void openUrl(const QUrl &url) override;
    bool startProgram(const QString &program) override;
    void endProgram() override;

    QList<Message> messages;
    // The questions asked (not among the messages), and their answers: first those of
    // `answers` (first in, first out), then `answer` (No unless a test says Yes).
    QList<Message> questions;
    QList<bool> answers;
    bool answer = false;
    QList<QUrl> urls;
    QStringList programs;
    int endCount = 0;
    bool programStarts = true;
    // Runs inside message(), while the "box" is up (to check focus or state at that moment).
    std::function<void(const Message &)> onMessage;

    void clear();
    QStringList messageTexts() const;

private:
    Platform *m_previous = nullptr;
};
