# The controller operations the mailbox screen relies on beyond the shared ones.
roruvidor_add_test(test_controller_compose_outcome SOURCES application/mailbox/test_controller_compose_outcome.cpp
    application/controller_fixture.h LIBS roruvidor_controller_test_support roruvidor_infrastructure)
