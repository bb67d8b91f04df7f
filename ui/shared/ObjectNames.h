#pragma once

// Objects built under their component names: the name is the objectName by
// which tests, help bindings and saved layouts find a control or a command.

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QString>

// Gives object the component name and returns it, so that a control is made
// and named in one expression.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A command of a menu or a key, owned by parent, under its component name.
inline QAction* newAction(QObject* parent, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = named(new QAction(caption, parent), name);
    action->setShortcut(shortcut);
    return action;
}
