/*
 * Builds a FormZorvik on the doubles of a TestPlatform for a test to drive and inspect. Values go
 * in with seed() before start(), so that they are in the store when load() runs. The control
 * lookups need start() first, since they go through the form, and give null where nothing matches.
 */
#pragma once

#include "controls/PictureBox.h"
#include "menu/FormZorvikSet.h"
#include "tests/doubles/TestPlatform.h"
#include "uptime/DisplayMode.h"
#include "uptime/FormZorvik.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>

// A started uptime window over the doubles, and short ways to reach its controls by name.
struct FormFixture
{
    // Declared before form so that it is destroyed after it: the form is built on these doubles.
    TestPlatform tp;
    std::unique_ptr<FormZorvik> form;

    void seed(const char *key, const QString &value) { tp.store.values.insert(QLatin1String(key), value); }
    void seed(const char *key, int value) { seed(key, QString::number(value)); }

    FormZorvik &start()
    {
        // BigSmall lives outside the fixture, so a value left by an earlier test would otherwise
        // carry over.
        BigSmall = DisplayMode::framed; // the program starts with it so
        form = std::make_unique<FormZorvik>(tp.platform());
        form->load();
        return *form;
    }

    QLabel *label(const char *name) const { return form->findChild<QLabel *>(QLatin1String(name)); }
    PictureBox *image(const char *name) const { return form->findChild<PictureBox *>(QLatin1String(name)); }
    QAction *item(const char *name) const;
    QTimer *timerWithInterval(int ms) const;
    QString stored(const char *key) const { return tp.store.values.value(QLatin1String(key)); }
};

inline QAction *FormFixture::item(const char *name) const
{
    QWidget *holder = form->menuHolder();
    return holder ? holder->findChild<QAction *>(QLatin1String(name)) : nullptr;
}

inline QTimer *FormFixture::timerWithInterval(int ms) const
{
    // Timers owned by the form's child objects are left out; where two of its own share the
    // interval, the first found is returned.
    for (QTimer *timer : form->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == ms)
            return timer;
    }
    return nullptr;
}
