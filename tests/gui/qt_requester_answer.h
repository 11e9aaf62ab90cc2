#pragma once

// Answers the next modal requester of a QtGui test once it is up, from Qt's event loop, while the
// call that opened it blocks.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace tonvaro {

// Gives up after a bound (five seconds without a requester), so that a broken requester fails
// the test instead of hanging it.
inline void AnswerRequester(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++*tries < 250) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (modal != nullptr) {
            answer(modal);
        }
    });
    poll->start(20);
}

}  // namespace tonvaro
