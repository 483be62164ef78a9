// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MODALCLOSER_H
#define QL_MODALCLOSER_H

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Closes every modal box that opens while it lives and keeps its text (its
// "Message" label, else its title). Given a name, it also saves each box as
// <name>-box-<n>.png into QL_SCREENSHOT_DIR when that is set.
class ModalCloser : public QObject
{
public:
    explicit ModalCloser(const char *shotName = nullptr)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, shotName] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            const auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
            m_texts.append(label ? label->text() : box->windowTitle());
            const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
            if (shotName && !dir.isEmpty())
                box->grab().save(QDir(dir).filePath(
                    QStringLiteral("%1-box-%2.png").arg(QLatin1String(shotName)).arg(++s_boxCount)));
            box->close();
        });
        m_timer.start(20);
    }
    QStringList texts() const { return m_texts; }
    QString all() const { return m_texts.join(QStringLiteral("\n----\n")); }

private:
    static inline int s_boxCount = 0;
    QTimer m_timer;
    QStringList m_texts;
};

#endif
