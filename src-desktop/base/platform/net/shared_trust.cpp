/*
 * Defines a GObject type that stands in front of the TLS backend's default certificate database
 * and passes verification, handle and issuer lookups on to it. `new_shared_trust_database` creates
 * the wrapper and hands it the backend's database; GLib then reaches the forwarding functions
 * through the class slots filled in `shared_trust_class_init`. The wrapper owns one reference to
 * the inner database and releases it when finalized.
 */
#include "platform/net/shared_trust.hpp"

#include <gio/gio.h>

namespace platform {

namespace {

// `parent` has to stay the first field: GObject treats a pointer to the instance as a pointer to
// its parent type, and the casts in this code rely on the same layout.
struct SharedTrust {
  GTlsDatabase parent;
  GTlsDatabase* inner;
};

struct SharedTrustClass {
  GTlsDatabaseClass parent;
};

GType shared_trust_get_type();
// The macro defines `shared_trust_get_type` and `shared_trust_parent_class`, and expects functions
// named `shared_trust_init` and `shared_trust_class_init`; renaming one means renaming them
// together.
G_DEFINE_TYPE(SharedTrust, shared_trust, G_TYPE_TLS_DATABASE)

GTlsDatabase* inner_of(GTlsDatabase* self) { return reinterpret_cast<SharedTrust*>(self)->inner; }

// Flags and `error` come back untouched, so a caller sees the inner database's verdict as it was
// given.
GTlsCertificateFlags verify_chain(GTlsDatabase* self, GTlsCertificate* chain, const gchar* purpose,
                                  GSocketConnectable* identity, GTlsInteraction* interaction,
                                  GTlsDatabaseVerifyFlags flags, GCancellable* cancellable, GError** error) {
  return g_tls_database_verify_chain(inner_of(self), chain, purpose, identity, interaction, flags, cancellable, error);
}

gchar* create_certificate_handle(GTlsDatabase* self, GTlsCertificate* certificate) {
  return g_tls_database_create_certificate_handle(inner_of(self), certificate);
}

GTlsCertificate* lookup_certificate_for_handle(GTlsDatabase* self, const gchar* handle, GTlsInteraction* interaction,
                                               GTlsDatabaseLookupFlags flags, GCancellable* cancellable,
                                               GError** error) {
  return g_tls_database_lookup_certificate_for_handle(inner_of(self), handle, interaction, flags, cancellable, error);
}

GTlsCertificate* lookup_certificate_issuer(GTlsDatabase* self, GTlsCertificate* certificate,
                                           GTlsInteraction* interaction, GTlsDatabaseLookupFlags flags,
                                           GCancellable* cancellable, GError** error) {
  return g_tls_database_lookup_certificate_issuer(inner_of(self), certificate, interaction, flags, cancellable, error);
}

GList* lookup_certificates_issued_by(GTlsDatabase* self, GByteArray* issuer_raw_dn, GTlsInteraction* interaction,
                                     GTlsDatabaseLookupFlags flags, GCancellable* cancellable, GError** error) {
  return g_tls_database_lookup_certificates_issued_by(inner_of(self), issuer_raw_dn, interaction, flags, cancellable,
                                                      error);
}

void shared_trust_finalize(GObject* object) {
  // Accepts a null `inner`, which is what an instance holds between `shared_trust_init` and the
  // assignment in `new_shared_trust_database`.
  g_clear_object(&reinterpret_cast<SharedTrust*>(object)->inner);
  // Chaining up comes last, because the parent's finalize tears down the instance itself.
  G_OBJECT_CLASS(shared_trust_parent_class)->finalize(object);
}

void shared_trust_class_init(SharedTrustClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = shared_trust_finalize;
  auto* database = G_TLS_DATABASE_CLASS(klass);
  // Only the synchronous slots are replaced; the asynchronous ones keep what `GTlsDatabase`
  // provides.
  database->verify_chain = verify_chain;
  database->create_certificate_handle = create_certificate_handle;
  database->lookup_certificate_for_handle = lookup_certificate_for_handle;
  database->lookup_certificate_issuer = lookup_certificate_issuer;
  database->lookup_certificates_issued_by = lookup_certificates_issued_by;
}

void shared_trust_init(SharedTrust* self) { self->inner = nullptr; }

}  // namespace

GTlsDatabase* new_shared_trust_database() {
  GTlsDatabase* system = g_tls_backend_get_default_database(g_tls_backend_get_default());
  // Checked before the object is created, so a wrapper returned from here has a database to
  // forward to.
  if (system == nullptr) return nullptr;
  auto* self = static_cast<SharedTrust*>(g_object_new(shared_trust_get_type(), nullptr));
  self->inner = system;  // the reference returned above
  return G_TLS_DATABASE(self);
}

}  // namespace platform
