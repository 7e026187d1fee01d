#pragma once

#include <optional>

#include <QString>

#include "app/documentopen.h"
#include "app/filecontainer.h"

// Answers the first password request with a fixed password, later ones with none.
class GivenPassword final : public PasswordSource
{
public:
    explicit GivenPassword(const QString &password)
        : m_password(password)
    {}
    std::optional<QString> password(const QString &) override
    {
        if (m_given)
            return std::nullopt;
        m_given = true;
        return m_password;
    }
    void rejected(const QString &) override {}

private:
    QString m_password;
    bool m_given = false;
};

// Opens path through the program's opening chain with that password.
inline OpenedDocument openWith(const QString &path, const QString &password = QString())
{
    GivenPassword source(password);
    return DocumentOpener::open(path, &source);
}
