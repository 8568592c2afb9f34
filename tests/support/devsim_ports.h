#pragma once
// Tests that drive the simulated device library through its libserialport
// interface, without the program's serial code: the library, its functions,
// and a fixture that loads a config and frees the port handles it made.
#include <libserialport.h>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

#include "support/devsim_client.h"

inline devsim::Client &client() { return devsim::Client::instance(); }

#define SP(name) client().function<decltype(&::name)>(#name)

class DevsimPortTest : public ::testing::Test {
protected:
    explicit DevsimPortTest(const char *config) : config_(config) {}

    void SetUp() override
    {
        ASSERT_TRUE(client().ok()) << client().loadError().toStdString();
        ASSERT_TRUE(client().reset());
        ASSERT_TRUE(client().loadConfig(QByteArray(config_))) << client().lastError().toStdString();
    }
    void TearDown() override
    {
        for (sp_port *p : handles_)
            SP(sp_free_port)(p);
    }

    // A handle on the named port, freed when the test ends.
    sp_port *handle(const QString &name)
    {
        sp_port *p = nullptr;
        EXPECT_EQ(SP(sp_get_port_by_name)(name.toUtf8().constData(), &p), SP_OK);
        if (p)
            handles_.push_back(p);
        return p;
    }

    std::vector<sp_port *> handles_;

private:
    const char *config_;
};
