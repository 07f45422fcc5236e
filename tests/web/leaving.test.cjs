// What a pupil keeps when the page goes, in Debian's chromium.
'use strict';
const test = require('node:test');
const { defineLeaving } = require('./leaving_cases.cjs');

defineLeaving(test, 'chromium');
