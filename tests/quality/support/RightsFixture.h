#pragma once

#include "BlockFixture.h"

#include <QVariant>

#include <functional>

#include <string>

// The block plant with the users of the release-rights tests: CLARA and BRUNO, and a group role
// QUALIDADE that CLARA belongs to. On PostgreSQL they are real LOGIN roles of the test cluster,
// members of the application role, named for the test process and dropped with the fixture; on
// SQLite the engine's session user stands for the user, and there are no roles.
class RightsFixture : public BlockFixture
{
public:
    explicit RightsFixture(const std::string& backend);
    ~RightsFixture();
    RightsFixture(const RightsFixture&) = delete;
    RightsFixture& operator=(const RightsFixture&) = delete;

    bool roles() const { return roles_; }
    // The names as USER gives them and the rights table holds them.
    QString clara() const { return name("clara"); }
    QString bruno() const { return name("bruno"); }
    QString qualidade() const { return name("qualidade"); }

    // "Data_Base" connects again as this user (clara() or bruno()), or as the test's own login
    // (empty). On PostgreSQL a user's session then takes the application role, as the module's
    // own connection does, so current_user names that role and not the user.
    void as(const QString& user);

    // A rights row written as the test's own login (so only while it may grant).
    void allow(const QString& user, const QVariant& reasonId, const QVariant& sectorId = {}, bool concede = false);

    // The refusal the windows and the database give.
    QString refusal(const QString& user, const char* reason) const;
    // The database error a statement or a write raises; empty when it went through.
    static QString raised(const std::function<void()>& work);

private:
    QString name(const char* base) const;
    bool roles_ = false;
    QString suffix_;
};
