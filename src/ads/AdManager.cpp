#include "ads/AdManager.h"

#include "platform/core/Registry.h"

eng::Ref<AdManager> AdManager::_instance;

CONVOY_REGISTER(AdManager) { c.classValue("_instance", &AdManager::_instance); }
