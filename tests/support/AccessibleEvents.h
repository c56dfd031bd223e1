#pragma once
// The accessibility events the widgets send, as the platform's bridge to screen readers receives
// them. Without a reader the platform's accessibility is off and Qt drops every event before it is
// made; while a recorder lives it is on, as a reader's arrival turns it on. (Qt's public interface
// has no switch for it: the platform's own is reached as Qt's tests reach it.)
#include <QAccessible>
#include <QMetaEnum>
#include <QPointer>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ledshow::test {

class AccessibleEvents {
public:
    // One event as a reader gets it: what happened, and the source's role and name at that moment.
    struct Heard {
        QPointer<QObject> source;
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
        // "ObjectShow 'Frame drawn incomplete...'", for messages.
        std::string text() const {
            const char* key = QMetaEnum::fromType<QAccessible::Event>().valueToKey(type);
            return (key ? std::string(key) : std::to_string(int(type))) + " '" + name.toStdString() + "'";
        }
    };

    AccessibleEvents() {
        self() = this;
        QAccessible::installUpdateHandler(&record);
        platform()->setActive(true);
    }
    ~AccessibleEvents() {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        self() = nullptr;
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // The events `source` sent since the last clear, of the given types (all when none is given).
    std::vector<Heard> from(const QObject* source, std::vector<QAccessible::Event> types = {}) const {
        std::vector<Heard> out;
        for (const Heard& h : heard_)
            if (h.source == source && (types.empty() || std::ranges::find(types, h.type) != types.end()))
                out.push_back(h);
        return out;
    }
    void clear() { heard_.clear(); }

private:
    static QPlatformAccessibility* platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static AccessibleEvents*& self() {
        static AccessibleEvents* recorder = nullptr;
        return recorder;
    }
    static void record(QAccessibleEvent* e) {
        if (!self()) return;
        QAccessibleInterface* a = e->accessibleInterface();
        self()->heard_.push_back({e->object(), e->type(), a ? a->role() : QAccessible::NoRole,
                                  a ? a->text(QAccessible::Name) : QString()});
    }

    std::vector<Heard> heard_;
};

}  // namespace ledshow::test
