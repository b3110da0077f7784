/*
 * Runs an event's stored method calls and code listeners, and reads, writes and copies the stored
 * calls as a field. A stored call names its method as text and is resolved through reflection when
 * the event is invoked, while its target is settled when the field is read. Stored calls run
 * first, then listeners, each group in the order it was added; a std::exception from one is logged
 * and the rest still run.
 */
#include "engine/core/EventList.h"

#include <exception>

#include "engine/core/CoreLog.h"
#include "engine/core/RefCodecs.h"
#include "engine/json/Value.h"

namespace cf {

void EventList::addPersistentCall(Component& target, std::string method, Arg arg) {
    calls_.push_back(PersistentCall{Ref<Component>(&target), std::move(method), std::move(arg)});
}

// Ids come from a counter that only goes up, so a removed listener's id is not handed out again by
// this list and removing it twice does nothing.
EventList::ListenerId EventList::addListener(std::function<void()> fn) {
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void EventList::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void EventList::invoke() const {
    // A call may change this list, or destroy the object holding it: work on copies.
    const std::vector<PersistentCall> calls = calls_;
    std::vector<std::function<void()>> listeners;
    listeners.reserve(listeners_.size());
    for (const auto& l : listeners_) listeners.push_back(l.second);

    // The copies hold Refs, so a target destroyed by an earlier call in this same pass reads empty
    // and is skipped.
    for (const PersistentCall& call : calls) {
        Component* target = call.target.get();
        if (!target) continue;
        try {
            // The result can be dropped because callMethod() itself writes an error line for an
            // unknown method.
            target->callMethod(call.method, call.arg);
        } catch (const std::exception& e) {
            detail::logError("Event call " + target->typeName() + "." + call.method + " failed: " + e.what());
        }
    }
    // A listener removed during this pass still runs, because the copy was taken before; one added
    // now waits for the next invoke().
    for (const auto& fn : listeners) {
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            detail::logError(std::string("Event listener failed: ") + e.what());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Field codec

namespace {

// Relies on ctx.fail() not returning: pointers are used right after their checks, and the end has
// no return value.
Component* pickTarget(const json::Value& entry, FieldReadContext& ctx, const std::string& method) {
    const json::Value* target = entry.find("target");
    if (!target) ctx.fail("an event call needs a \"target\"");
    GameObject* go = nullptr;
    if (target->isObject()) {
        go = &ctx.refTarget(*target);
    } else {
        // An id may be written as a string or a number; either way it is looked up by its text.
        std::optional<std::string> id = target->isString() || target->isNumber() ? target->text() : std::nullopt;
        if (!id) ctx.fail("\"target\" must be an object id, got " + detail::describeJson(*target));
        go = ctx.objectById(*id);
        if (!go) ctx.fail("dangling reference: no object with id '" + *id + "'");
    }
    // A named component is taken without testing it for the method, so a wrong method name shows
    // up only when the event is invoked.
    if (const json::Value* comp = entry.find("component")) {
        if (!comp->isString()) ctx.fail("\"component\" must be a type name, got " + detail::describeJson(*comp));
        Component* c = go->getComponentByTypeName(comp->asString());
        if (!c) detail::failNoComponent(ctx, *go, comp->asString());
        return c;
    }
    // Without a name, the first component in the object's order that has the method wins; reaching
    // a later one with the same method takes a "component" key.
    for (const auto& c : go->components())
        if (c->typeInfo().methodOverloads(method)) return c.get();
    ctx.fail("no component of object '" + go->name() + "' has a method '" + method + "'");
}

}  // namespace

void readFieldValue(EventList& out, const json::Value& v, FieldReadContext& ctx) {
    // Emptied first, so reading replaces the old calls rather than adding to them; null then
    // leaves none, as an empty array does.
    out.clearPersistentCalls();
    if (v.isNull()) return;
    detail::requireArray(v, ctx);
    size_t i = 0;
    for (const json::Value& entry : v.array()) {
        FieldReadContext::Scope at(ctx, i++);
        if (!entry.isObject()) ctx.fail("an event call is an object, got " + detail::describeJson(entry));
        // Unknown keys are refused so that a misspelling such as "args" is reported instead of
        // silently dropping the argument.
        for (const auto& [key, value] : entry.members())
            if (key != "target" && key != "component" && key != "method" && key != "arg")
                ctx.fail("unknown key '" + key + "' in an event call");
        const json::Value* method = entry.find("method");
        if (!method || !method->isString() || method->asString().empty())
            ctx.fail("an event call needs a \"method\" name");
        Component* target = pickTarget(entry, ctx, method->asString());
        Arg arg;
        if (const json::Value* a = entry.find("arg")) {
            FieldReadContext::Scope argScope(ctx, "arg");
            readFieldValue(arg, *a, ctx);
        }
        out.addPersistentCall(*target, method->asString(), std::move(arg));
    }
}

void writeFieldValue(const EventList& v, json::Value& out) {
    out = json::Value::emptyArray();
    for (const EventList::PersistentCall& call : v.persistentCalls()) {
        json::Value entry = json::Value::object();
        Component* target = call.target.get();
        // A call whose target is gone keeps its entry, with a null target and no component.
        entry.set("target", target ? json::Value(target->name()) : json::Value());
        if (target) entry.set("component", json::Value(target->typeName()));
        entry.set("method", json::Value(call.method));
        if (!std::holds_alternative<std::monostate>(call.arg)) {
            json::Value arg;
            writeFieldValue(call.arg, arg);
            entry.set("arg", std::move(arg));
        }
        out.push(std::move(entry));
    }
}

// Listeners added in code capture the original's objects, so a copy carries the persistent
// calls only (re-pointed into the copy where they aim inside it).
void copyFieldValue(EventList& dst, const EventList& src, const FieldCopyContext& ctx) {
    // Built apart and moved in at the end, so an exception while copying leaves dst as it was.
    std::vector<EventList::PersistentCall> calls;
    calls.reserve(src.calls_.size());
    for (const EventList::PersistentCall& call : src.calls_) {
        EventList::PersistentCall c;
        Component* target = call.target.get();
        // The cast relies on remap() answering a component with a component. A lost target becomes
        // an empty Ref, which invoke() skips.
        c.target = target ? Ref<Component>(static_cast<Component*>(ctx.remap(target))) : Ref<Component>();
        c.method = call.method;
        copyFieldValue(c.arg, call.arg, ctx);
        calls.push_back(std::move(c));
    }
    // Only the stored calls are replaced; listeners already added to dst stay.
    dst.calls_ = std::move(calls);
}

}  // namespace cf
