/*
 * Starts the built editor twice as separate processes and checks that the second ends normally
 * with code 0 while the first keeps running. The first counts as ready once its process id stands
 * at the head of the shared-memory block.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "core/StOneInstance.h"

namespace {

// The editor's core owns the single-instance block once it is constructed: the block begins with
// the owner's process id.
bool Owns(const QProcess& Editor)
{
    // Linux shows POSIX shared memory as files under /dev/shm, so the block can be read without
    // attaching to it.
    QFile Block(QStringLiteral("/dev/shm")
        + QString::fromStdString(TStOneInstance::SharedMemoryName("Sms Relayster Editor", "1.02")));
    if (!Block.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Head = Block.read(sizeof(std::int32_t));
    std::int32_t Owner = 0;
    if (Head.size() == sizeof Owner)
        std::memcpy(&Owner, Head.constData(), sizeof Owner);
    return Owner == Editor.processId();
}

TEST(SecondStartTest, HandsOverToTheRunningEditorAndEnds)
{
    const QString Program = QStringLiteral(FORMSMITH_DIST_DIR "/formsmith");
    QProcess First;
    First.start(Program, { QStringLiteral("lang=default.lng") });
    ASSERT_TRUE(First.waitForStarted());
    const QDeadlineTimer Deadline(20000);
    // The block is taken some time after the process starts. Starting Second earlier would leave
    // open which of the two becomes the owner.
    while (!Owns(First) && !Deadline.hasExpired() && First.state() == QProcess::Running)
        QTest::qWait(20);
    ASSERT_TRUE(Owns(First));

    QProcess Second;
    Second.start(Program, { QStringLiteral("lang=default.lng") });
    ASSERT_TRUE(Second.waitForFinished(20000));
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Second.exitCode(), 0);
    EXPECT_EQ(First.state(), QProcess::Running);
    First.terminate();
    First.waitForFinished(10000);
}

} // namespace
