#pragma once
// Counts of what happened in the parks, by name ("visitors arrived", a task's name), for the headless run's
// report of the park's day. The simulation never reads them and a save does not keep them.
#include <map>
#include <string>

class ParkTally {
public:
    void add(const std::string& key, double amount = 1.0) { counts[key] += amount; }
    double get(const std::string& key) const {
        const auto it = counts.find(key);
        return it == counts.end() ? 0.0 : it->second;
    }
    const std::map<std::string, double>& all() const { return counts; }
    void clear() { counts.clear(); }

private:
    std::map<std::string, double> counts;
};

extern ParkTally park_tally;
