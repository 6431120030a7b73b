#pragma once

#include "WidgetTestKit.h"
#include "kit/FancyMessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// A text typed into a field and the message that refuses it.
struct TypedRefusal
{
    const char* field;
    const char* typed;
    QString message;
};

// Types the text over the field and presses the form's button: the form must refuse with the message,
// the field keeping every typed key, marked and focused. The field then gets back what it held.
inline void ExpectTypedRefused(QLineEdit* edit, const TypedRefusal& refusal, QAbstractButton* button)
{
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    const QString kept = edit->text();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QLatin1String(refusal.typed));
    FancyMessageBox::Instance()->setText(QString());
    button->click();
    EXPECT_EQ(edit->text(), QLatin1String(refusal.typed));
    EXPECT_EQ(FancyMessageBox::Instance()->text(), refusal.message);
    EXPECT_EQ(edit->window()->focusWidget(), edit);
    EXPECT_TRUE(edit->property("refused").toBool());
    WidgetTestKit::retype(edit, kept);
}
