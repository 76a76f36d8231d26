/*
 * Turns owner scope codes into SQL conditions and applies the same rules to a single key.
 * OwnerCondition writes a condition with `?` marks and the values to bind in that order, with
 * `prefix` put before each column name; IsVisible, ScopeOwner and ScopeCaption map one code to a
 * visibility answer, an owner value or a caption.
 */
#include "ownerscope.h"

namespace qddb {

bool OwnerCondition(const UserScope &who, const QString &scope, const QString &prefix, QString *condition,
                    QVariantList *values)
{
    const QString company = QString::fromLatin1(ScopeCompany);
    const QString group = QString::fromLatin1(ScopeGroup);
    const QString personal = QString::fromLatin1(ScopePersonal);
    const QString tyown = prefix + QStringLiteral("qdtyown = ?");
    const QString owner = prefix + QStringLiteral("qdowner = ?");
    // Example: the empty scope for user "u1" of department "g1" with prefix "h." gives "(h.qdtyown
    // = ? or (h.qdtyown = ? and h.qdowner = ?) or (h.qdtyown = ? and h.qdowner = ?))" bound to A,
    // P, u1, G, g1.
    if (scope.isEmpty()) {
        *condition = QStringLiteral("(%1 or (%1 and %2) or (%1 and %2))").arg(tyown, owner);
        *values = {company, personal, who.user, group, who.group};
    } else if (scope == company) {
        *condition = QStringLiteral("(%1)").arg(tyown);
        *values = {company};
    } else if (scope == personal) {
        *condition = QStringLiteral("(%1 and %2)").arg(tyown, owner);
        *values = {personal, who.user};
    } else if (scope == group) {
        *condition = QStringLiteral("(%1 and %2)").arg(tyown, owner);
        *values = {group, who.group};
    } else {
        // The outputs are left untouched for an unknown code.
        return false;
    }
    return true;
}

// Mirrors the empty-scope condition for one key: company always, department rows by the user's
// department, personal rows by the user's name.
bool IsVisible(const UserScope &who, const OwnedKey &key)
{
    if (key.tyown == QLatin1String(ScopeCompany))
        return true;
    if (key.tyown == QLatin1String(ScopeGroup))
        return key.owner == who.group;
    if (key.tyown == QLatin1String(ScopePersonal))
        return key.owner == who.user;
    return false;
}

QString ScopeOwner(const UserScope &who, const QString &scope)
{
    if (scope == QLatin1String(ScopeGroup))
        return who.group;
    if (scope == QLatin1String(ScopePersonal))
        return who.user;
    // The company scope and any unknown code both give CompanyOwner.
    return QString::fromLatin1(CompanyOwner);
}

QString ScopeCaption(const QString &scope)
{
    if (scope == QLatin1String(ScopeCompany))
        return QStringLiteral("Aziendale");
    if (scope == QLatin1String(ScopeGroup))
        return QStringLiteral("Di gruppo");
    if (scope == QLatin1String(ScopePersonal))
        return QStringLiteral("Personale");
    return {};
}

} // namespace qddb
