/*
 * Starts a probe program twice to check that the second start passes its parameters to the first
 * and ends. The test process makes no core of its own; it talks to the probes through environment
 * variables, parameters and their standard output.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "CoreTestSupport.h"

namespace {

class InstanceTest : public CoreTest {
protected:
    QProcess* Probe(const QStringList& params)
    {
        auto* process = new QProcess(qApp);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORE_PROBE_DIR"), QString::fromStdString(Dir()));
        // Both probes of a run get the same title, while the process id keeps runs side by side
        // apart.
        env.insert(QStringLiteral("CORE_PROBE_TITLE"),
            QStringLiteral("Core Probe %1").arg(QCoreApplication::applicationPid()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(CORE_PROBE), params);
        return process;
    }
};

TEST_F(InstanceTest, SecondStartHandsItsParametersToTheRunningOneAndEnds)
{
    InstallLanguages();
    QProcess* first = Probe({});
    // The first probe must report ready before the second starts, or there might be nobody to hand
    // over to.
    ASSERT_TRUE(first->waitForReadyRead(20000));
    ASSERT_EQ(first->readLine().trimmed(), QByteArray("ready"));

    QProcess* second = Probe({ QStringLiteral("lang=default.lng"), QStringLiteral("two words") });
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardOutput(), QByteArray());

    ASSERT_TRUE(first->waitForFinished(20000));
    const QByteArray output = first->readAllStandardOutput();
    // "two words" arrives as one parameter, with its space kept.
    EXPECT_TRUE(output.contains("params:lang=default.lng|two words\n")) << output.constData();
    EXPECT_TRUE(output.contains("minimized:0")) << output.constData();
    EXPECT_EQ(first->exitCode(), 0);
    delete first;
    delete second;
}

} // namespace
