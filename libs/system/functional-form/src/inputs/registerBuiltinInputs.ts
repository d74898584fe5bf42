import { embeddedArrayInput } from '../embedded/EmbeddedArrayInput';
import { embeddedAssetCollectionInput, embeddedCollectionInput } from '../embedded/EmbeddedCollectionInput';
import { assetPickerInput } from './AssetPicker';
import { assetUploadInput } from './AssetUpload';
import { booleanInput } from './BooleanInput';
import { referenceInput, selectFromFlowInput } from './CatalogSelect';
import { dateInput } from './DateInput';
import { hasFormInput, registerFormInput, type FormInputDefinition } from './formInputRegistry';
import { currencyInput, moneyInput } from './MoneyInputs';
import { objectInput } from './ObjectInput';
import {
  decimalInput,
  emailInput,
  multilineInput,
  multiselectInput,
  numberInput,
  radioInput,
  richtextInput,
  secretInput,
  selectInput,
  textInput,
} from './simpleInputs';
import { stringArrayInput } from './StringArrayInput';

export const BUILTIN_FORM_INPUTS: readonly FormInputDefinition[] = [
  textInput,
  emailInput,
  multilineInput,
  richtextInput,
  objectInput,
  selectInput,
  selectFromFlowInput,
  referenceInput,
  assetPickerInput,
  assetUploadInput,
  radioInput,
  booleanInput,
  dateInput,
  numberInput,
  decimalInput,
  currencyInput,
  moneyInput,
  multiselectInput,
  stringArrayInput,
  embeddedArrayInput,
  embeddedCollectionInput,
  embeddedAssetCollectionInput,
  secretInput,
];

// Module evaluation may repeat (a test runner's module reset), the registry survives it.
for (const input of BUILTIN_FORM_INPUTS) if (!hasFormInput(input.kind)) registerFormInput(input);
