// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSecretServiceName[] = "org.freedesktop.secrets";
// Applies to each bus call, so the two questions of SecretServiceAvailable can take up to 4
// seconds together.
constexpr int kBusTimeoutMs = 2000;

// The attribute names must match those that the lookup, store and clear calls pass, or libsecret
// rejects the call. The schema is static so that the returned pointer stays good.
const SecretSchema* SmtpSchema() {
    static const SecretSchema schema = {
        "org.tavrolin.Smtp",
        SECRET_SCHEMA_NONE,
        {
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// A schema of its own keeps database passwords apart from SMTP ones, even for the same user name.
const SecretSchema* ListSchema() {
    static const SecretSchema schema = {
        "org.tavrolin.List",
        SECRET_SCHEMA_NONE,
        {
            {"source", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// One call to the bus daemon with a short timeout, so a bus without a secret service
// answers quickly instead of after libsecret's long default wait.
GVariant* AskBusDaemon(GDBusConnection* bus, const char* method, GVariant* parameters,
                       const char* replyType) {
    GError* error = nullptr;
    // The call takes over a floating parameters value, so callers do not free what g_variant_new
    // gave them. A reply of a type other than replyType counts as an error, so a non-null reply
    // can be unpacked without another check. The caller must unref it.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr,
        &error);
    g_clear_error(&error);
    return reply;
}

// True when some process owns the service's name on the bus now; no answer counts as no.
bool ServiceRunning(GDBusConnection* bus) {
    GVariant* reply =
        AskBusDaemon(bus, "NameHasOwner", g_variant_new("(s)", kSecretServiceName), "(b)");
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// True when the bus can start the service on demand, which covers a desktop where nothing has
// asked for a password yet.
bool ServiceActivatable(GDBusConnection* bus) {
    GVariant* reply = AskBusDaemon(bus, "ListActivatableNames", nullptr, "(as)");
    if (!reply)
        return false;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    bool found = false;
    const gchar* name = nullptr;
    // With "&s" each name points into reply instead of being copied, so reply is released only
    // after the search.
    while (!found && g_variant_iter_next(names, "&s", &name))
        found = std::strcmp(name, kSecretServiceName) == 0;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

}  // namespace

bool SecretServiceAvailable() {
    // Without an address GIO would look for a session bus by itself and might try to start one, so
    // the answer is no before it is asked.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The list of activatable names is fetched only when the service is not running already.
    const bool available = ServiceRunning(bus) || ServiceActivatable(bus);
    g_object_unref(bus);
    return available;
}

namespace {

// False covers no service, a failed lookup and nothing stored alike, and password is then left as
// it was. The place argument names the schema's first attribute, "server" or "source", and value
// is what it must equal.
bool LookupPassword(const SecretSchema* schema, const char* place, const std::string& value,
                    const std::string& user, std::string& password) {
    if (!SecretServiceAvailable())
        return false;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema, nullptr, &error, place, value.c_str(),
                                                "user", user.c_str(), nullptr);
    g_clear_error(&error);
    if (!secret)
        return false;
    // Copied, because the string belongs to libsecret and must go back through
    // secret_password_free, which wipes it before freeing.
    password = secret;
    secret_password_free(secret);
    return true;
}

}  // namespace

bool LookupSmtpPassword(const std::string& server, const std::string& user, std::string& password) {
    return LookupPassword(SmtpSchema(), "server", server, user, password);
}

bool LookupListPassword(const std::string& source, const std::string& user, std::string& password) {
    return LookupPassword(ListSchema(), "source", source, user, password);
}

bool StoreSmtpPassword(const std::string& server, const std::string& user,
                       const std::string& password) {
    if (!SecretServiceAvailable())
        return false;
    // The label is what a person sees in a password manager; lookups go by the attributes alone.
    const std::string label = "Tavrolin SMTP password for " + user + "@" + server;
    GError* error = nullptr;
    // An item with the same server and user is replaced, so a changed password does not leave the
    // old one beside it.
    const gboolean stored = secret_password_store_sync(
        SmtpSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &error,
        "server", server.c_str(), "user", user.c_str(), nullptr);
    g_clear_error(&error);
    return stored;
}

bool ClearSmtpPassword(const std::string& server, const std::string& user) {
    if (!SecretServiceAvailable())
        return false;
    GError* error = nullptr;
    const gboolean cleared = secret_password_clear_sync(
        SmtpSchema(), nullptr, &error, "server", server.c_str(), "user", user.c_str(), nullptr);
    // Read before g_clear_error sets the pointer to null. A false return from libsecret means
    // either an error or no matching item, and only the error tells them apart.
    const bool failed = error != nullptr;
    g_clear_error(&error);
    // Nothing stored under these attributes is as good as cleared.
    return cleared || !failed;
}
