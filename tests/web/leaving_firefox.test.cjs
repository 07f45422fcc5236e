// What a pupil keeps when the page goes, in Firefox ESR, driven through WebDriver BiDi.
'use strict';
const test = require('node:test');
const { defineLeaving } = require('./leaving_cases.cjs');

defineLeaving(test, 'firefox');
