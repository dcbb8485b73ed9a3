/*
 * Records the desktop calls a test's code makes while the object is installed as the Platform,
 * from its construction to its destruction. Questions are answered from a queue first and then
 * from a fixed default.
 */
#include "tests/support/RecordingPlatform.h"

RecordingPlatform::RecordingPlatform()
{
    Platform::install(this);
}

RecordingPlatform::~RecordingPlatform()
{
    Platform::install(nullptr);
}

void RecordingPlatform::message(Icon icon, const QString &title, const QString &text)
{
    messages.append({icon, title, text});
    // The message is already in the list when the hook runs, so the hook sees it as the last
    // entry.
    if (onMessage)
        onMessage(messages.last());
}

bool RecordingPlatform::ask(Icon icon, const QString &title, const QString &text)
{
    questions.append({icon, title, text});
    // Example: answers {true, false} with answer false gives Yes, then No, then No for every later
    // question.
    return answers.isEmpty() ? answer : answers.takeFirst();
}

void RecordingPlatform::openUrl(const QUrl &url)
{
    urls.append(url);
}

bool RecordingPlatform::startProgram(const QString &program)
{
    programs.append(program);
    return programStarts;
}

void RecordingPlatform::endProgram()
{
    ++endCount;
}

// Leaves answers, answer, programStarts and onMessage as they are.
void RecordingPlatform::clear()
{
    messages.clear();
    questions.clear();
    urls.clear();
    programs.clear();
    endCount = 0;
}

QStringList RecordingPlatform::messageTexts() const
{
    QStringList texts;
    for (const Message &m : messages)
        texts.append(m.text);
    return texts;
}
